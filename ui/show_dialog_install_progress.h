#ifndef UI_SHOW_DIALOG_INSTALL_PROGRESS_H_
#define UI_SHOW_DIALOG_INSTALL_PROGRESS_H_

#include "task/task_base_ui.h"

namespace ui {

// Shows the progress page made by CreateDialogInstallProgress and waits
// until it reports the end of the installation.
class ShowDialogInstallProgress : public task::TaskBaseUI {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_SHOW_DIALOG_INSTALL_PROGRESS_H_
