#ifndef TASK_TASK_BASE_H_
#define TASK_TASK_BASE_H_

#include <atomic>
#include <memory>

#include "base/ref_counted.h"
#include "base/task_runner.h"
#include "base/thread.h"

namespace task_object {
class RuntimeObject;
}

namespace task {

// The base of every task class. An instance lives for one run of one node:
// the dispatcher creates it, RunTask() carries Run() to the node's thread,
// and completion comes back to the Dispatch thread, where the dispatcher
// starts the successors and destroys the instance.
//
// Run() must not keep the node or the instance beyond its return; it
// reports results only through the setup context.
class TaskBase {
 public:
  TaskBase();
  virtual ~TaskBase();
  TaskBase(const TaskBase&) = delete;
  TaskBase& operator=(const TaskBase&) = delete;

  // Dispatch thread. Runs Run(node) on the assigned runner, or on a new
  // private thread "Thread_" + node name when none was assigned, then
  // OnTaskFinished(node) back on the calling thread. When the thread cannot
  // start or does not take the post, the run ends
  // (TaskDispatcher::EndRunForUnreachableStep): no completion would come.
  virtual void RunTask(task_object::RuntimeObject* node);
  virtual void SetTaskRunner(base::scoped_refptr<base::SingleThreadTaskRunner> runner);
  // The task's body.
  virtual void Run(task_object::RuntimeObject* node) = 0;
  // Dispatch thread: stops the private thread (if any), then reports the
  // completion, which destroys this instance.
  virtual void OnTaskFinished(task_object::RuntimeObject* node);

  // True from RunTask() until Run() (and, for a page, its nested run) has
  // returned. Any thread.
  bool IsRunning() const { return running_.load(); }
  // Whether the run happens on a thread of this task's own.
  bool HasPrivateThread() const { return private_thread_ != nullptr; }

 protected:
  void set_running(bool running) { running_ = running; }
  base::SingleThreadTaskRunner* task_runner() const { return task_runner_.get(); }

 private:
  base::scoped_refptr<base::SingleThreadTaskRunner> task_runner_;
  std::unique_ptr<base::Thread> private_thread_;
  std::atomic<bool> running_{false};
};

}  // namespace task

#endif  // TASK_TASK_BASE_H_
