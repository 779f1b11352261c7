#ifndef UI_CHANGE_DIALOG_H_
#define UI_CHANGE_DIALOG_H_

#include "task/task_base_ui.h"

namespace ui {

// Moves the wizard to the page named by the node's param as "ChangeState"
// asks ("First", "Next", "Previous"; "Cancel" and a refused
// "Previous" end the wait at once, "Again" keeps the page), then waits
// until the page reports the user's choice.
class ChangeDialog : public task::TaskBaseUI {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CHANGE_DIALOG_H_
