/*
 * Starts a program without a shell through posix_spawnp, which searches the PATH, with the program
 * name as argv[0] and the arguments after it. It then waits for the program and succeeds only on a
 * normal exit with status 0.
 */
#include "tools/flow_checker/graphviz.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace flow_checker {

bool RunProgram(const std::string& program,
                const std::vector<std::string>& arguments, std::string* error) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp reports failure through its return value rather than errno, so strerror is given
  // spawn_error.
  const int spawn_error =
      posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawn_error != 0) {
    *error = "cannot start " + program + ": " + std::strerror(spawn_error);
    return false;
  }
  int status = 0;
  // A signal can interrupt waitpid with EINTR; only in that case is the wait retried.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      *error = "cannot wait for " + program + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *error = program + " failed (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

}  // namespace flow_checker
