#ifndef TASK_FLOW_CONTROL_TEST_TASK_H_
#define TASK_FLOW_CONTROL_TEST_TASK_H_

#include "task/task_base.h"

// For trying flow documents by hand: shows the node's name in a message box
// and finishes when it is closed.
class TestTask : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

#endif  // TASK_FLOW_CONTROL_TEST_TASK_H_
