#ifndef BASE_THREAD_CHECKER_H_
#define BASE_THREAD_CHECKER_H_

#include <atomic>

#include "base/platform_thread.h"

namespace base {

// Remembers the first thread that asks and answers whether later callers
// are on that same thread. Used with DCHECK by objects that live on one
// thread.
class ThreadChecker {
 public:
  ThreadChecker() = default;

  bool CalledOnValidThread();
  // Forgets the bound thread; the next caller binds it anew.
  void DetachFromThread() { bound_thread_.store(kUnbound); }

 private:
  static constexpr PlatformThreadId kUnbound = 0;
  std::atomic<PlatformThreadId> bound_thread_{kUnbound};
};

}  // namespace base

#endif  // BASE_THREAD_CHECKER_H_
