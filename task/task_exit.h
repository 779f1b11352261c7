#ifndef TASK_TASK_EXIT_H_
#define TASK_TASK_EXIT_H_

#include "task/task_base.h"

// The class name the flow documents give it.
inline constexpr char kTaskExitClassName[] = "TaskExit";

// Ends the run: quits the main loop, and any page's nested run of it first,
// after which start-up shuts the setup down.
class TaskExit : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

#endif  // TASK_TASK_EXIT_H_
