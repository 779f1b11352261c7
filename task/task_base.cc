/*
 * Carries one node's task body to its thread and the completion back. RunTask uses the assigned
 * runner or starts a private thread, then posts Run with a reply to OnTaskFinished on the calling
 * thread. The running flag brackets Run.
 */
#include "task/task_base.h"

#include <utility>

#include "base/logging.h"
#include "task/runtime_object.h"
#include "task/task_dispatcher.h"

namespace task {

TaskBase::TaskBase() = default;

TaskBase::~TaskBase() = default;

void TaskBase::RunTask(task_object::RuntimeObject* node) {
  if (!node) return;
  if (!task_runner_) {
    private_thread_ = std::make_unique<base::Thread>("Thread_" + node->name());
    if (!private_thread_->Start()) {
      private_thread_.reset();
      TaskDispatcher::EndRunForUnreachableStep(
          "cannot start the thread of " + node->name());
      return;
    }
    task_runner_ = private_thread_->task_runner();
  }
  // Both closures hold a reference, so the node outlives Run and the reply.
  base::scoped_refptr<task_object::RuntimeObject> keep_node(node);
  set_running(true);
  const bool posted = task_runner_->PostTaskAndReply(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskBase::RunTask"),
      [this, keep_node] {
        Run(keep_node.get());
        // Cleared before the reply can run, so a finished step no longer counts as running in
        // WaitForRunningTasks.
        set_running(false);
      },
      [this, keep_node] { OnTaskFinished(keep_node.get()); });
  if (!posted) {
    set_running(false);
    TaskDispatcher::EndRunForUnreachableStep("the thread of " + node->name() +
                                             " does not take its step");
  }
}

void TaskBase::SetTaskRunner(
    base::scoped_refptr<base::SingleThreadTaskRunner> runner) {
  task_runner_ = std::move(runner);
}

void TaskBase::OnTaskFinished(task_object::RuntimeObject* node) {
  // Stop waits for the private thread to end; Run has already returned on it.
  if (private_thread_) private_thread_->Stop();
  TaskDispatcher::GetInstance()->OnTaskCompleted(node);
}

}  // namespace task
