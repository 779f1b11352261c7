/*
 * Spawns copies of the running test binary, found through /proc/self/exe, with a gtest filter,
 * passing one variable through this process's own environment, then waits for each child and
 * counts clean exits.
 */
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/test_support/multiprocess.h"

extern char** environ;

namespace test {

int RunChildTests(const std::string& gtest_filter, int count,
                  const std::string& env_name, const std::string& env_value) {
  char self[PATH_MAX] = {};
  // One byte is kept back because readlink writes no terminator; the zeroed buffer supplies it.
  if (readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0) return 0;
  setenv(env_name.c_str(), env_value.c_str(), 1);
  std::string filter = "--gtest_filter=" + gtest_filter;
  char* argv[] = {self, filter.data(), nullptr};
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) == 0)
      children.push_back(pid);
  }
  // Removed once all are spawned; each child already holds its own copy of the environment.
  unsetenv(env_name.c_str());
  int succeeded = 0;
  for (pid_t pid : children) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
        WEXITSTATUS(status) == 0)
      ++succeeded;
  }
  return succeeded;
}

}  // namespace test
