#ifndef BASE_PENDING_TASK_H_
#define BASE_PENDING_TASK_H_

#include "base/callback.h"
#include "base/location.h"
#include "base/time.h"

namespace base {

struct PendingTask {
  PendingTask(const Location& from, OnceClosure closure, TimeTicks run_time,
              bool is_nestable)
      : posted_from(from),
        task(std::move(closure)),
        delayed_run_time(run_time),
        nestable(is_nestable) {}
  PendingTask(PendingTask&&) = default;
  PendingTask& operator=(PendingTask&&) = default;

  bool is_delayed() const { return delayed_run_time != TimeTicks(); }

  // Orders a priority queue so the earliest run time, then the earliest
  // post, comes out first.
  bool operator<(const PendingTask& other) const {
    if (delayed_run_time != other.delayed_run_time)
      return delayed_run_time > other.delayed_run_time;
    return sequence_num > other.sequence_num;
  }

  Location posted_from;
  OnceClosure task;
  TimeTicks delayed_run_time;
  int sequence_num = 0;
  bool nestable;
};

}  // namespace base

#endif  // BASE_PENDING_TASK_H_
