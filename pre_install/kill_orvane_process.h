#ifndef PRE_INSTALL_KILL_ORVANE_PROCESS_H_
#define PRE_INSTALL_KILL_ORVANE_PROCESS_H_

#include "task/task_base.h"

namespace pre_install {

// Terminates (exit code 0, no waiting) the maker's auxiliary programs that
// would hold files about to be replaced: every protection service and its
// updater, and the platform process, crash reporter, external helper and
// plug-in host only when they run from inside "PreviousInstallPath" (a
// program elsewhere is another installation's). No result. Default thread.
class KillOrvaneProcess : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_KILL_ORVANE_PROCESS_H_
