#ifndef UI_CREATE_DIALOG_QUEUE_H_
#define UI_CREATE_DIALOG_QUEUE_H_

#include "task/task_base.h"

namespace ui {

// Creates the four wizard pages, hidden, stores their handles under their
// page names, gives them dialog keyboard handling and starts the wizard
// ("ChangeState" = "First").
class CreateDialogQueue : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CREATE_DIALOG_QUEUE_H_
