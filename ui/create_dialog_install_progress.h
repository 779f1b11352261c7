#ifndef UI_CREATE_DIALOG_INSTALL_PROGRESS_H_
#define UI_CREATE_DIALOG_INSTALL_PROGRESS_H_

#include "task/task_base.h"

namespace ui {

// Creates the progress page alone, as page 0, and stores its handle as
// "InstallProgressDialogHandle".
class CreateDialogInstallProgress : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CREATE_DIALOG_INSTALL_PROGRESS_H_
