#ifndef UI_CLOSE_DIALOG_H_
#define UI_CLOSE_DIALOG_H_

#include "task/task_base.h"

namespace ui {

// Closes the window whose handle is in the setup property named by the
// node's param, as its system menu would.
class CloseDialog : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_CLOSE_DIALOG_H_
