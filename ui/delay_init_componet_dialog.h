#ifndef UI_DELAY_INIT_COMPONET_DIALOG_H_
#define UI_DELAY_INIT_COMPONET_DIALOG_H_

#include "task/task_base.h"

namespace ui {

// Sends WM_SETUP_DELAY_INIT to the page named by the node's param (any page
// but the first), for what it can only set up late.
class DelayInitDialog : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_DELAY_INIT_COMPONET_DIALOG_H_
