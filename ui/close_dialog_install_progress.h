#ifndef UI_CLOSE_DIALOG_INSTALL_PROGRESS_H_
#define UI_CLOSE_DIALOG_INSTALL_PROGRESS_H_

#include "task/task_base.h"

namespace ui {

// Hides the progress page made by CreateDialogInstallProgress.
class CloseDialogInstallProgress : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CLOSE_DIALOG_INSTALL_PROGRESS_H_
