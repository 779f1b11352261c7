#ifndef BASE_SINGLETON_H_
#define BASE_SINGLETON_H_

#include <atomic>
#include <cstdint>
#include <thread>

#include "base/at_exit.h"

namespace base {

// A lazily created process-wide instance of T, destroyed by the innermost
// AtExitManager. Creation is race-free: the first caller swaps the state to
// "creating" with an interlocked exchange and builds the object; any other
// caller yields until the pointer is published. After the manager has run,
// the next call creates a fresh instance (which is what tests rely on).
//
// T grants access with `friend class base::Singleton<T>;` when its
// constructor is private.
template <class T>
class Singleton {
 public:
  static T* get() {
    uintptr_t value = instance_.load(std::memory_order_acquire);
    if (value > kCreating) return reinterpret_cast<T*>(value);
    uintptr_t expected = kNone;
    if (instance_.compare_exchange_strong(expected, kCreating,
                                          std::memory_order_acq_rel)) {
      T* object = new T();
      instance_.store(reinterpret_cast<uintptr_t>(object),
                      std::memory_order_release);
      AtExitManager::RegisterCallback(&Singleton::OnExit);
      return object;
    }
    while ((value = instance_.load(std::memory_order_acquire)) <= kCreating)
      std::this_thread::yield();
    return reinterpret_cast<T*>(value);
  }

 private:
  static constexpr uintptr_t kNone = 0;
  static constexpr uintptr_t kCreating = 1;

  static void OnExit() {
    T* object = reinterpret_cast<T*>(
        instance_.exchange(kNone, std::memory_order_acq_rel));
    delete object;
  }

  static inline std::atomic<uintptr_t> instance_{kNone};
};

}  // namespace base

#endif  // BASE_SINGLETON_H_
