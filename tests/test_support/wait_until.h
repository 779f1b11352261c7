#ifndef TESTS_TEST_SUPPORT_WAIT_UNTIL_H_
#define TESTS_TEST_SUPPORT_WAIT_UNTIL_H_

#include <functional>

namespace test {

// Waits for a state that another thread or process reaches: asks
// |condition| at once and then every |poll_ms| until it holds or
// |timeout_ms| have passed on the steady clock, and returns its last answer.
// |condition| runs on the calling thread only. A test waits for the state,
// never for a fixed time; the deadline only keeps a fault from hanging the
// test, so choose it far above the time the state normally takes.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 60000, int poll_ms = 20);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_WAIT_UNTIL_H_
