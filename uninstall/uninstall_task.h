#ifndef UNINSTALL_UNINSTALL_TASK_H_
#define UNINSTALL_UNINSTALL_TASK_H_

#include "task/task_base.h"

namespace uninstall {

// Marks the start of the installation proper (it removes nothing): starts
// the run's rollback journal (rollback/journal_win.h: every change from
// here on is undone when the run does not reach InstallCompleted; the
// uninstall record is held until then), tells the progress page
// ("InstallProgressDialogHandle", when it is a window) to start its
// progress, and stores the time since system start in
// "StartInstallTickCount" for the report.
class UninstallTask : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace uninstall

#endif  // UNINSTALL_UNINSTALL_TASK_H_
