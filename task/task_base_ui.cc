/*
 * Runs a page task on the UI thread. RunTask posts RunForUI there, and RunForUI calls Run, then
 * spins a nested UI loop until the page quits it. Only then does it clear the running flag and
 * post the completion to Dispatch.
 */
#include "task/task_base_ui.h"

#include "base/logging.h"
#include "base/message_loop.h"
#include "setup/setup_thread.h"
#include "task/runtime_object.h"

namespace task {

void TaskBaseUI::RunTask(task_object::RuntimeObject* node) {
  if (!node) return;
  base::scoped_refptr<task_object::RuntimeObject> keep_node(node);
  // Set before the post, so IsRunning is already true while the page waits in the UI queue.
  set_running(true);
  if (!setup::SetupThread::PostNonNestableTask(
          setup::SetupThread::UI,
          FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskBaseUI::RunTask"),
          [this, keep_node] { RunForUI(keep_node.get()); })) {
    set_running(false);
    LOG(ERROR) << "the UI thread is gone; " << node->name() << " does not run";
  }
}

void TaskBaseUI::SetTaskRunner(base::scoped_refptr<base::SingleThreadTaskRunner>) {}

void TaskBaseUI::RunForUI(task_object::RuntimeObject* node) {
  DCHECK(setup::SetupThread::CurrentlyOn(setup::SetupThread::UI));
  Run(node);
  base::MessageLoop* loop = base::MessageLoop::current();
  const bool old_state = loop->NestableTasksAllowed();
  // Lets the nested loop run the tasks posted to it; the previous setting is restored once the
  // page has quit it.
  loop->SetNestableTasksAllowed(true);
  loop->Run();
  loop->SetNestableTasksAllowed(old_state);
  set_running(false);
  // A new reference for the Dispatch closure keeps the node alive until the completion is
  // reported.
  base::scoped_refptr<task_object::RuntimeObject> keep_node(node);
  setup::SetupThread::PostTask(
      setup::SetupThread::DISPATCH,
      FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskBaseUI::RunForUI"),
      [this, keep_node] { OnTaskFinished(keep_node.get()); });
}

}  // namespace task
