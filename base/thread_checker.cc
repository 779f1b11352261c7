/*
 * Binds the checker to its first caller with one atomic compare-exchange, so racing first callers
 * agree on a single owner; a failed exchange loads the owner's id into expected for the
 * comparison.
 */
#include "base/thread_checker.h"

namespace base {

bool ThreadChecker::CalledOnValidThread() {
  const PlatformThreadId current = PlatformThread::CurrentId();
  PlatformThreadId expected = kUnbound;
  if (bound_thread_.compare_exchange_strong(expected, current)) return true;
  return expected == current;
}

}  // namespace base
