#ifndef UI_CREATE_DIALOG_CHECK_SYSTEM_H_
#define UI_CREATE_DIALOG_CHECK_SYSTEM_H_

#include "task/task_base.h"

namespace ui {

// Creates the check-system window (hidden, no owner) and stores its handle
// as "DialogCheckSystemHandle".
class CreateDialogCheckSystem : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CREATE_DIALOG_CHECK_SYSTEM_H_
