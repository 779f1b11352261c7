#ifndef UI_SHOW_DIALOG_H_
#define UI_SHOW_DIALOG_H_

#include "task/task_base.h"

namespace ui {

// Shows the window whose handle is in the setup property named by the
// node's param.
class ShowDialog : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_SHOW_DIALOG_H_
