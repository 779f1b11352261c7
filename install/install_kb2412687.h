#ifndef INSTALL_INSTALL_KB2412687_H_
#define INSTALL_INSTALL_KB2412687_H_

#include "task/task_base.h"

namespace install {

// On Windows XP SP3 only: runs the GDI+ security update from the
// component folder ("WindowsXP-KB2412687-x86-CHS.exe /quiet /norestart",
// hidden) and waits for it (see RunCompanionInstaller), unless the
// side-by-side store already holds GdiPlus 1.0.6002.22509, and only when
// the update is what this run extracted (util/extracted_files). Elsewhere
// it does nothing. Writes no result.
class InstallKB2412687 : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_INSTALL_KB2412687_H_
