#ifndef TASK_FLOW_CONTROL_SELECT_TASK_H_
#define TASK_FLOW_CONTROL_SELECT_TASK_H_

#include "task/task_base.h"

// A routing node: its run does nothing, but it still goes through the whole
// run cycle, so its fan-in set and condition join paths and its "Out" list
// splits them.
class SelectTask : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

#endif  // TASK_FLOW_CONTROL_SELECT_TASK_H_
