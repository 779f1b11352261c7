#include "tests/test_support/wait_until.h"

#include <chrono>

#include "base/platform_thread.h"

namespace test {

// Polls a condition until it holds or a steady-clock deadline passes.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms, int poll_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    // Past the deadline the condition is asked once more, so a state reached during the last sleep
    // still counts.
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    base::PlatformThread::Sleep(poll_ms);
  }
  return true;
}

}  // namespace test
