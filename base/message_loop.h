#ifndef BASE_MESSAGE_LOOP_H_
#define BASE_MESSAGE_LOOP_H_

#include <memory>
#include <queue>
#include <string>

#include "base/callback.h"
#include "base/location.h"
#include "base/message_pump.h"
#include "base/pending_task.h"
#include "base/ref_counted.h"
#include "base/task_runner.h"
#include "base/time.h"

namespace base {

class IncomingTaskQueue;

// One per thread at most: runs posted tasks (immediate and delayed) in
// posting order and, for the UI type on Windows, pumps window messages.
//
// Nesting: a task may call Run() again (a modal page does). Inside such a
// nested run, tasks run only after SetNestableTasksAllowed(true), and
// non-nestable tasks wait until the outermost run has control again.
// Quit() ends the innermost run once it is idle.
//
// Threading: construct, run and destroy on one thread; post from any thread
// through task_runner(), which stays valid after the loop is gone (posts
// then fail).
class MessageLoop : public MessagePump::Delegate {
 public:
  enum class Type { kDefault, kUI };

  explicit MessageLoop(Type type = Type::kDefault);
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  // The loop of the calling thread, or null.
  static MessageLoop* current();

  bool PostTask(const Location& from_here, OnceClosure task);
  bool PostDelayedTask(const Location& from_here, OnceClosure task,
                       TimeDelta delay);
  bool PostNonNestableTask(const Location& from_here, OnceClosure task);
  bool PostNonNestableDelayedTask(const Location& from_here, OnceClosure task,
                                  TimeDelta delay);

  void Run();
  // Runs until nothing is ready to run, then returns.
  void RunUntilIdle();
  // Ends the innermost Run() once it has no more ready work.
  void Quit();
  // Ends the innermost Run() right after the current task.
  void QuitNow();
  // Ends every active Run() of this loop, innermost first, each once idle.
  void QuitAll();

  void SetNestableTasksAllowed(bool allowed);
  bool NestableTasksAllowed() const { return nestable_tasks_allowed_; }
  bool IsNested() const;
  int run_depth() const;

  Type type() const { return type_; }
  const scoped_refptr<SingleThreadTaskRunner>& task_runner() const {
    return task_runner_;
  }

  // Named once; later calls are ignored.
  void set_thread_name(const std::string& name);
  const std::string& thread_name() const { return thread_name_; }

 private:
  friend class IncomingTaskQueue;
  struct RunState;

  // MessagePump::Delegate:
  bool DoWork() override;
  bool DoDelayedWork(TimeTicks* next_delayed_work_time) override;
  bool DoIdleWork() override;

  void RunInternal(bool until_idle);
  bool DeferOrRunPendingTask(PendingTask task);
  void RunTask(PendingTask task);
  bool ProcessNextDelayedNonNestableTask();
  void AddToDelayedWorkQueue(PendingTask task);
  void ReloadWorkQueue();
  void DeletePendingTasks();

  const Type type_;
  std::unique_ptr<MessagePump> pump_;
  scoped_refptr<IncomingTaskQueue> incoming_queue_;
  scoped_refptr<SingleThreadTaskRunner> task_runner_;

  std::queue<PendingTask> work_queue_;
  std::priority_queue<PendingTask> delayed_work_queue_;
  std::queue<PendingTask> deferred_non_nestable_work_queue_;
  TimeTicks recent_time_;

  bool nestable_tasks_allowed_ = true;
  bool quit_all_ = false;
  RunState* run_state_ = nullptr;
  std::string thread_name_;
};

}  // namespace base

#endif  // BASE_MESSAGE_LOOP_H_
