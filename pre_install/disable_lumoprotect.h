#ifndef PRE_INSTALL_DISABLE_LUMOPROTECT_H_
#define PRE_INSTALL_DISABLE_LUMOPROTECT_H_

#include "task/task_base.h"

namespace install {

// Makes sure the C runtime, MFC and ATL libraries the product needs can be
// loaded: tries the probe libraries of the helper components
// ("LumoSetupTempPath"\SysDir\Check) and, for each kind that fails, runs
// the runtime installer (SysDir\InstAsm.exe, window shown, waited for) with
// the kinds' mask, then probes again. A probe, the installer or its checker
// that is not what this run extracted (util/extracted_files) is never
// loaded or started: a probe counts as failed, the installer as not
// started. Every missing file, failed probe and
// failed start sets a bit of the report's runtime flags and is logged;
// nothing is written to the setup context and the flow always goes on.
// Default thread.
class DisableLumoProtect : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // PRE_INSTALL_DISABLE_LUMOPROTECT_H_
