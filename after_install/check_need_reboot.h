#ifndef AFTER_INSTALL_CHECK_NEED_REBOOT_H_
#define AFTER_INSTALL_CHECK_NEED_REBOOT_H_

#include "task/task_base.h"

namespace after_install {

// When the installation left work for the next start of Windows
// ("NeedRestart" exactly "true"), asks whether to restart now. Writes
// "Reboot" ("true" only on yes), which routes the exit path, and the
// answer for the report (0 not asked, 1 yes, 2 no). With /norestart
// ("NoRestart" non-zero) it asks nothing and answers no. UI thread: the
// question is modal.
class CheckNeedReboot : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_CHECK_NEED_REBOOT_H_
