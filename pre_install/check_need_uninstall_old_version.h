#ifndef PRE_INSTALL_CHECK_NEED_UNINSTALL_OLD_VERSION_H_
#define PRE_INSTALL_CHECK_NEED_UNINSTALL_OLD_VERSION_H_

#include "task/task_base.h"

namespace pre_install {

// When the path check found an old client in the chosen folder
// ("NeedUninstallOldVersion" = "true"), asks its question (Yes/No, owned
// by the current page): Yes sets "UninstallOldVersion" = "true" and
// "ChangeState" = "Next", No (or a box that cannot be shown) "ChangeState"
// = "Again"; the answer goes into the report. Without an old client:
// "ChangeState" = "Next". UI thread.
class CheckNeedUinstallOldVersion : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_NEED_UNINSTALL_OLD_VERSION_H_
