/*
 * Runs tasks on one thread. Posts go through the loop's task runner into an IncomingTaskQueue, and
 * the pump calls DoWork, DoDelayedWork and DoIdleWork. These reload the incoming batch into
 * work_queue_, move delayed tasks into a heap ordered by run time, and defer non-nestable tasks
 * met in a nested run until the outermost level is idle. Each Run or RunUntilIdle pushes a
 * stack-allocated RunState linked to the outer one, and Quit and QuitAll set flags that DoIdleWork
 * acts on. A thread holds at most one loop, recorded in a thread-local pointer.
 */
#include "base/message_loop.h"

#include <utility>

#include "base/incoming_task_queue.h"
#include "base/logging.h"

namespace base {

namespace {

thread_local MessageLoop* g_current_loop = nullptr;

// Forwards each post to the incoming queue, marking it nestable or not through the last argument.
class MessageLoopTaskRunner : public SingleThreadTaskRunner {
 public:
  explicit MessageLoopTaskRunner(scoped_refptr<IncomingTaskQueue> queue)
      : queue_(std::move(queue)) {}

  bool PostDelayedTask(const Location& from_here, OnceClosure task,
                       TimeDelta delay) override {
    return queue_->AddToIncomingQueue(from_here, std::move(task), delay, true);
  }
  bool PostNonNestableDelayedTask(const Location& from_here, OnceClosure task,
                                  TimeDelta delay) override {
    return queue_->AddToIncomingQueue(from_here, std::move(task), delay, false);
  }
  bool RunsTasksOnCurrentThread() const override {
    return queue_->RunsTasksOnCurrentThread();
  }

 private:
  ~MessageLoopTaskRunner() override = default;
  scoped_refptr<IncomingTaskQueue> queue_;
};

}  // namespace

// One per active run; run_depth is 1 for the outermost run and grows by one for each Run started
// from inside a task.
struct MessageLoop::RunState {
  int run_depth = 1;
  bool quit_when_idle = false;
  bool until_idle = false;
};

MessageLoop::MessageLoop(Type type)
    : type_(type),
      pump_(MessagePump::Create(type == Type::kUI ? MessagePump::Type::kUI
                                                  : MessagePump::Type::kDefault)),
      incoming_queue_(MakeRefCounted<IncomingTaskQueue>(this, pump_.get())),
      task_runner_(MakeRefCounted<MessageLoopTaskRunner>(incoming_queue_)) {
  CHECK(!g_current_loop) << "a thread has at most one message loop";
  g_current_loop = this;
}

MessageLoop::~MessageLoop() {
  CHECK(g_current_loop == this);
  CHECK(!run_state_) << "a message loop cannot be destroyed while it runs";
  // The incoming queue is told first; the remaining tasks are then destroyed while the loop is
  // still registered as current for this thread.
  incoming_queue_->WillDestroyCurrentMessageLoop();
  DeletePendingTasks();
  g_current_loop = nullptr;
}

MessageLoop* MessageLoop::current() { return g_current_loop; }

bool MessageLoop::PostTask(const Location& from_here, OnceClosure task) {
  return task_runner_->PostTask(from_here, std::move(task));
}

bool MessageLoop::PostDelayedTask(const Location& from_here, OnceClosure task,
                                  TimeDelta delay) {
  return task_runner_->PostDelayedTask(from_here, std::move(task), delay);
}

bool MessageLoop::PostNonNestableTask(const Location& from_here,
                                      OnceClosure task) {
  return task_runner_->PostNonNestableTask(from_here, std::move(task));
}

bool MessageLoop::PostNonNestableDelayedTask(const Location& from_here,
                                             OnceClosure task,
                                             TimeDelta delay) {
  return task_runner_->PostNonNestableDelayedTask(from_here, std::move(task),
                                                  delay);
}

void MessageLoop::Run() { RunInternal(/*until_idle=*/false); }

void MessageLoop::RunUntilIdle() { RunInternal(/*until_idle=*/true); }

void MessageLoop::RunInternal(bool until_idle) {
  CHECK(g_current_loop == this);
  RunState state;
  // A Run started inside a task of a depth-1 run gets depth 2, which makes IsNested true and
  // defers non-nestable tasks.
  state.run_depth = run_state_ ? run_state_->run_depth + 1 : 1;
  state.until_idle = until_idle;
  RunState* const outer = run_state_;
  run_state_ = &state;
  pump_->Run(this);
  // Restoring the outer state lets the outer pump carry on after the nested run returns.
  run_state_ = outer;
  // QuitAll() unwinds level by level: each finished level asks the one
  // around it to quit as soon as that one is idle again.
  if (quit_all_) {
    if (outer) {
      outer->quit_when_idle = true;
    } else {
      quit_all_ = false;
    }
  }
}

void MessageLoop::Quit() {
  if (!run_state_) return;
  run_state_->quit_when_idle = true;
  // Wakes the pump so an idle loop reaches DoIdleWork and sees the flag; pending work still runs
  // first.
  pump_->ScheduleWork();
}

void MessageLoop::QuitNow() {
  if (run_state_) pump_->Quit();
}

void MessageLoop::QuitAll() {
  if (!run_state_) return;
  quit_all_ = true;
  pump_->ScheduleWork();
}

void MessageLoop::SetNestableTasksAllowed(bool allowed) {
  if (allowed && !nestable_tasks_allowed_) pump_->ScheduleWork();
  nestable_tasks_allowed_ = allowed;
}

bool MessageLoop::IsNested() const {
  return run_state_ && run_state_->run_depth > 1;
}

int MessageLoop::run_depth() const {
  return run_state_ ? run_state_->run_depth : 0;
}

void MessageLoop::set_thread_name(const std::string& name) {
  if (thread_name_.empty()) thread_name_ = name;
}

bool MessageLoop::DoWork() {
  if (!nestable_tasks_allowed_) return false;
  for (;;) {
    ReloadWorkQueue();
    if (work_queue_.empty()) return false;
    do {
      PendingTask task = std::move(work_queue_.front());
      work_queue_.pop();
      // Delayed tasks move to the heap; the pump is rescheduled only when this task becomes the
      // earliest, since a later one does not move the wake-up time.
      if (task.is_delayed()) {
        const bool new_head = delayed_work_queue_.empty() ||
                              task.delayed_run_time <
                                  delayed_work_queue_.top().delayed_run_time;
        const TimeTicks run_time = task.delayed_run_time;
        AddToDelayedWorkQueue(std::move(task));
        if (new_head) pump_->ScheduleDelayedWork(run_time);
      } else if (DeferOrRunPendingTask(std::move(task))) {
        return true;
      }
    } while (!work_queue_.empty());
  }
}

bool MessageLoop::DoDelayedWork(TimeTicks* next_delayed_work_time) {
  if (!nestable_tasks_allowed_ || delayed_work_queue_.empty()) {
    recent_time_ = *next_delayed_work_time = TimeTicks();
    return false;
  }
  const TimeTicks next_run_time = delayed_work_queue_.top().delayed_run_time;
  // recent_time_ caches the clock and is refreshed only when the top looks not yet due: with the
  // top at 100 and a cached 90 the clock is read, and at 105 the task runs.
  if (next_run_time > recent_time_) {
    recent_time_ = NowTicks();
    if (next_run_time > recent_time_) {
      *next_delayed_work_time = next_run_time;
      return false;
    }
  }
  // The heap top is moved out and popped at once; the caller gets the next wake-up from the new
  // top, or a null time when the heap is empty.
  PendingTask task =
      std::move(const_cast<PendingTask&>(delayed_work_queue_.top()));
  delayed_work_queue_.pop();
  *next_delayed_work_time = delayed_work_queue_.empty()
                                ? TimeTicks()
                                : delayed_work_queue_.top().delayed_run_time;
  return DeferOrRunPendingTask(std::move(task));
}

bool MessageLoop::DoIdleWork() {
  if (ProcessNextDelayedNonNestableTask()) return true;
  if (run_state_->until_idle || run_state_->quit_when_idle || quit_all_)
    pump_->Quit();
  return false;
}

bool MessageLoop::DeferOrRunPendingTask(PendingTask task) {
  // A task runs at once when it is nestable or at the outermost level; otherwise it waits for the
  // outermost level's idle time.
  if (task.nestable || run_state_->run_depth == 1) {
    RunTask(std::move(task));
    return true;
  }
  deferred_non_nestable_work_queue_.push(std::move(task));
  return false;
}

void MessageLoop::RunTask(PendingTask task) {
  // A task that starts a nested run must opt in to running tasks there.
  nestable_tasks_allowed_ = false;
  std::move(task.task)();
  nestable_tasks_allowed_ = true;
}

bool MessageLoop::ProcessNextDelayedNonNestableTask() {
  if (run_state_->run_depth != 1 || deferred_non_nestable_work_queue_.empty())
    return false;
  PendingTask task = std::move(deferred_non_nestable_work_queue_.front());
  deferred_non_nestable_work_queue_.pop();
  RunTask(std::move(task));
  return true;
}

void MessageLoop::AddToDelayedWorkQueue(PendingTask task) {
  delayed_work_queue_.push(std::move(task));
}

void MessageLoop::ReloadWorkQueue() {
  if (work_queue_.empty()) incoming_queue_->ReloadWorkQueue(&work_queue_);
}

void MessageLoop::DeletePendingTasks() {
  // Destroying a task may post another; those fail now, but a destructor
  // that touches this loop's queues directly could refill them, so loop.
  while (!work_queue_.empty() || !delayed_work_queue_.empty() ||
         !deferred_non_nestable_work_queue_.empty()) {
    while (!work_queue_.empty()) work_queue_.pop();
    while (!delayed_work_queue_.empty()) delayed_work_queue_.pop();
    while (!deferred_non_nestable_work_queue_.empty())
      deferred_non_nestable_work_queue_.pop();
    ReloadWorkQueue();
  }
  std::queue<PendingTask> leftovers;
  // Tasks that reached the incoming queue after the last reload are moved here and destroyed when
  // leftovers goes out of scope.
  incoming_queue_->ReloadWorkQueue(&leftovers);
}

}  // namespace base
