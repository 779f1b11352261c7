/*
 * A thread counts as alive while /proc/self/task lists its id.
 */
#include <sys/stat.h>

#include <string>

#include "tests/test_support/thread_state.h"

namespace test {

bool IsThreadAlive(base::PlatformThreadId id) {
  struct stat info;
  const std::string path = "/proc/self/task/" + std::to_string(id);
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace test
