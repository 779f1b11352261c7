#include "base/incoming_task_queue.h"

#include "base/message_pump.h"

namespace base {

IncomingTaskQueue::IncomingTaskQueue(MessageLoop* loop, MessagePump* pump)
    : loop_(loop), pump_(pump), thread_id_(PlatformThread::CurrentId()) {}

bool IncomingTaskQueue::AddToIncomingQueue(const Location& from_here,
                                           OnceClosure task, TimeDelta delay,
                                           bool nestable) {
  const TimeTicks run_time =
      delay > TimeDelta() ? NowTicks() + delay : TimeTicks();
  PendingTask pending(from_here, std::move(task), run_time, nestable);
  std::lock_guard<std::mutex> lock(lock_);
  if (!loop_) return false;  // |pending| dies on the posting thread.
  pending.sequence_num = next_sequence_num_++;
  const bool was_empty = incoming_.empty();
  incoming_.push(std::move(pending));
  // Waking under the lock keeps the pump alive: the loop clears |loop_|
  // under the same lock before it destroys the pump.
  if (was_empty) pump_->ScheduleWork();
  return true;
}

void IncomingTaskQueue::ReloadWorkQueue(std::queue<PendingTask>* work_queue) {
  std::lock_guard<std::mutex> lock(lock_);
  std::swap(incoming_, *work_queue);
}

void IncomingTaskQueue::WillDestroyCurrentMessageLoop() {
  std::lock_guard<std::mutex> lock(lock_);
  loop_ = nullptr;
  pump_ = nullptr;
}

bool IncomingTaskQueue::RunsTasksOnCurrentThread() const {
  std::lock_guard<std::mutex> lock(lock_);
  return loop_ && PlatformThread::CurrentId() == thread_id_;
}

}  // namespace base
