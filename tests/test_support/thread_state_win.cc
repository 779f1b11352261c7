/*
 * Alive means the thread can be opened and its handle is not yet signaled; a thread's handle
 * becomes signaled when the thread ends.
 */
#include <windows.h>

#include "base/scoped_handle_win.h"
#include "tests/test_support/thread_state.h"

namespace test {

bool IsThreadAlive(base::PlatformThreadId id) {
  base::ScopedHandle thread(
      ::OpenThread(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
  return thread.IsValid() && ::WaitForSingleObject(thread.Get(), 0) == WAIT_TIMEOUT;
}

}  // namespace test
