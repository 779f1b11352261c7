#ifndef UI_HOOK_ACCELERTOR_KEY_H_
#define UI_HOOK_ACCELERTOR_KEY_H_

#include "task/task_base.h"

namespace ui {

// A sequencing step of the flow: the keyboard hook is already in place
// (CreateDialogQueue installs it).
class HookAccelertorKey : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace ui

#endif  // UI_HOOK_ACCELERTOR_KEY_H_
