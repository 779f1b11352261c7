#ifndef TESTS_TEST_SUPPORT_THREAD_STATE_H_
#define TESTS_TEST_SUPPORT_THREAD_STATE_H_

#include "base/platform_thread.h"

namespace test {

// Whether the thread with |id| still runs in this process.
bool IsThreadAlive(base::PlatformThreadId id);

}  // namespace test

#endif  // TESTS_TEST_SUPPORT_THREAD_STATE_H_
