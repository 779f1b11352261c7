#ifndef TASK_FLOW_CONTROL_TASK_EXIT_H_
#define TASK_FLOW_CONTROL_TASK_EXIT_H_

#include "task/task_base.h"

// Ends the run: quits the main loop, and any page's nested run of it first,
// after which start-up shuts the setup down.
class TaskExit : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

#endif  // TASK_FLOW_CONTROL_TASK_EXIT_H_
