#ifndef BASE_AT_EXIT_H_
#define BASE_AT_EXIT_H_

#include <functional>
#include <mutex>
#include <vector>

namespace base {

// Runs registered callbacks in reverse order of registration when it is
// destroyed. The process entry function creates one first thing, so lazily
// created singletons die when the entry function returns, before the C
// runtime tears down statics. Managers nest: a test may create its own
// ("shadowing") manager, and only the innermost one takes registrations.
class AtExitManager {
 public:
  AtExitManager();
  ~AtExitManager();
  AtExitManager(const AtExitManager&) = delete;
  AtExitManager& operator=(const AtExitManager&) = delete;

  // Thread-safe. A registration without a live manager is a fatal error,
  // because the object would silently leak past its owner's lifetime.
  static void RegisterCallback(std::function<void()> callback);

  // Runs and clears the innermost manager's callbacks now.
  static void ProcessCallbacksNow();

 private:
  std::mutex lock_;
  std::vector<std::function<void()>> callbacks_;
  AtExitManager* next_manager_;
};

}  // namespace base

#endif  // BASE_AT_EXIT_H_
