#ifndef PRE_INSTALL_CHECK_LUMO_RUNNING_BEFORE_INSTALL_H_
#define PRE_INSTALL_CHECK_LUMO_RUNNING_BEFORE_INSTALL_H_

#include "task/task_base.h"

namespace pre_install {

// Right before files are replaced: while the maker's "Lumo.exe", then
// "Vela.exe", still runs, asks the user to close it (Retry/Cancel, named
// by its product name). When none runs (any longer): "CheckResult" =
// "ResultOK"; cancelled (or a box that cannot be shown): "ResultCancel"
// with the report's cancel code. UI thread.
class CheckLumoRunningBeforeInstall : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_LUMO_RUNNING_BEFORE_INSTALL_H_
