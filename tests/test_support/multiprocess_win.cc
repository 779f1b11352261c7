/*
 * Sets the variable in this process so every child created by CreateProcessW inherits it, launches
 * |count| copies of the executable filtered to one test, clears the variable, and counts children
 * that exit with 0.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "base/executable_path_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "tests/test_support/multiprocess.h"

namespace test {

int RunChildTests(const std::string& gtest_filter, int count,
                  const std::string& env_name, const std::string& env_value) {
  const std::wstring self = base::ExecutablePath();
  const std::wstring name = base::UTF8ToWide(env_name);
  ::SetEnvironmentVariableW(name.c_str(), base::UTF8ToWide(env_value).c_str());
  std::vector<base::ScopedHandle> children;
  for (int i = 0; i < count; ++i) {
    // Rebuilt on every pass because CreateProcessW may modify the command-line buffer it is given.
    std::wstring command = L"\"" + self + L"\" --gtest_filter=" +
                           base::UTF8ToWide(gtest_filter);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (::CreateProcessW(self.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                         nullptr, nullptr, &startup, &process)) {
      ::CloseHandle(process.hThread);
      children.emplace_back(process.hProcess);
    }
  }
  ::SetEnvironmentVariableW(name.c_str(), nullptr);
  int succeeded = 0;
  for (base::ScopedHandle& child : children) {
    // Starts at 1, so a failed wait or exit-code query counts as a failure.
    DWORD exit_code = 1;
    if (::WaitForSingleObject(child.Get(), INFINITE) == WAIT_OBJECT_0 &&
        ::GetExitCodeProcess(child.Get(), &exit_code) && exit_code == 0)
      ++succeeded;
  }
  return succeeded;
}

}  // namespace test
