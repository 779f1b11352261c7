/*
 * Implements the portable pump. Run calls the delegate's immediate work, then its delayed work and
 * then its idle work; when none of them did anything, it sleeps on a condition variable until
 * ScheduleWork signals or the next delayed due time arrives. Quit only clears a flag, which is
 * checked after each delegate call.
 */
#include "base/message_pump_default.h"

namespace base {

void MessagePumpDefault::Run(Delegate* delegate) {
  // Saving and restoring keep_running_ lets a nested Run end without ending the run that encloses
  // it.
  const bool outer_keep_running = keep_running_;
  keep_running_ = true;
  for (;;) {
    bool did_work = delegate->DoWork();
    if (!keep_running_) break;
    did_work |= delegate->DoDelayedWork(&delayed_work_time_);
    if (!keep_running_) break;
    if (did_work) continue;
    did_work = delegate->DoIdleWork();
    if (!keep_running_) break;
    if (did_work) continue;

    std::unique_lock<std::mutex> lock(lock_);
    if (delayed_work_time_ == TimeTicks()) {
      // A signal that ScheduleWork sets before this wait is not lost: the predicate sees it and
      // the wait returns at once.
      wakeup_.wait(lock, [this] { return signaled_; });
    } else {
      wakeup_.wait_until(lock, delayed_work_time_, [this] { return signaled_; });
    }
    signaled_ = false;
  }
  keep_running_ = outer_keep_running;
}

void MessagePumpDefault::Quit() { keep_running_ = false; }

void MessagePumpDefault::ScheduleWork() {
  {
    std::lock_guard<std::mutex> lock(lock_);
    signaled_ = true;
  }
  wakeup_.notify_one();
}

void MessagePumpDefault::ScheduleDelayedWork(TimeTicks delayed_work_time) {
  // Called on the loop thread between waits; the next wait honours it.
  delayed_work_time_ = delayed_work_time;
}

}  // namespace base
