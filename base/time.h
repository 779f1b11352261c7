#ifndef BASE_TIME_H_
#define BASE_TIME_H_

#include <chrono>
#include <cstdint>

namespace base {

// The base library's time unit is the microsecond.
using TimeDelta = std::chrono::microseconds;
using TimeTicks = std::chrono::steady_clock::time_point;

inline TimeTicks NowTicks() { return std::chrono::steady_clock::now(); }

inline TimeDelta MillisecondsToDelta(int64_t milliseconds) {
  return TimeDelta(milliseconds * 1000);
}

}  // namespace base

#endif  // BASE_TIME_H_
