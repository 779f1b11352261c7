#include "task/flow_control/task_exit.h"

#include "base/logging.h"
#include "base/message_loop.h"
#include "setup/setup_thread.h"
#include "task/runtime_object.h"
#include "task/task_catalogue.h"
#include "task/task_factory.h"

void TaskExit::Run(task_object::RuntimeObject* node) {
  LOG(INFO) << "flow ends at " << node->name();
  // Every run level, not just the innermost: a wizard page may be waiting
  // in a nested run, and quitting only that would leave the process
  // waiting forever in the outer one.
  setup::SetupThread::PostTask(
      setup::SetupThread::UI, FROM_HERE_WITH_EXPLICIT_FUNCTION("TaskExit::Run"),
      [] { base::MessageLoop::current()->QuitAll(); });
}

REGISTER_TASK_CLASS(TaskExit, task::kTaskExitClassName)
