/*
 * Starts a program on Windows by joining the program and its arguments, each quoted by
 * QuoteWindowsArgument, into one command line. The line is converted to UTF-16 and passed to
 * CreateProcessW. It then waits with no time limit and succeeds only when the exit code is 0.
 */
#include "tools/flow_checker/graphviz.h"

#include <windows.h>

#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace flow_checker {

bool RunProgram(const std::string& program,
                const std::vector<std::string>& arguments, std::string* error) {
  std::string command_line = QuoteWindowsArgument(program);
  for (const std::string& argument : arguments)
    command_line += " " + QuoteWindowsArgument(argument);
  std::wstring command = base::UTF8ToWide(command_line);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // No application name: the program is looked up on the PATH, as a shell
  // would, but nothing else of a shell takes part.
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process)) {
    *error = "cannot start " + program + ", error " +
             std::to_string(::GetLastError());
    return false;
  }
  const base::ScopedHandle thread(process.hThread);
  const base::ScopedHandle child(process.hProcess);
  // Starts at 1 so that a failed wait, or a failed exit-code query, still reports a nonzero code
  // in the error.
  DWORD exit_code = 1;
  if (::WaitForSingleObject(child.Get(), INFINITE) != WAIT_OBJECT_0 ||
      !::GetExitCodeProcess(child.Get(), &exit_code) || exit_code != 0) {
    *error = program + " failed (exit code " + std::to_string(exit_code) + ")";
    return false;
  }
  return true;
}

}  // namespace flow_checker
