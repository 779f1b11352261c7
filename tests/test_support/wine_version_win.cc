/*
 * Runs winecfg.exe from the system folder with -v and a version, waits for it, and turns the
 * outcome into a gtest assertion result. On failure, that result names the command, the elapsed
 * time, and the wait result or exit code.
 */
#include "tests/test_support/wine_version_win.h"

#include <windows.h>

#include <chrono>
#include <iomanip>
#include <sstream>
#include <string>

#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace test {

namespace {

// winecfg normally ends within a second; a loaded machine may take many.
constexpr DWORD kWinecfgDeadlineMs = 120000;

}  // namespace

testing::AssertionResult SetWineVersion(const wchar_t* version) {
  const std::string what = "winecfg -v " + base::WideToUTF8(version);
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.process = &process;
  // Timing starts before the launch, so the reported seconds include start-up.
  const auto started = std::chrono::steady_clock::now();
  const DWORD error = base::LaunchProcess(base::JoinPath(system, L"winecfg.exe"),
                                          {L"-v", version}, options);
  if (error != 0)
    return testing::AssertionFailure() << what << " did not start, error " << error;
  const DWORD waited = ::WaitForSingleObject(process.Get(), kWinecfgDeadlineMs);
  std::ostringstream took;
  took << std::fixed << std::setprecision(1)
       << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
       << " s";
  // On timeout the process is ended and waited for without limit, so it cannot change the version
  // after this function has returned.
  if (waited != WAIT_OBJECT_0) {
    ::TerminateProcess(process.Get(), 1);
    ::WaitForSingleObject(process.Get(), INFINITE);
    return testing::AssertionFailure()
           << what << " still ran after " << took.str() << " (wait result " << waited
           << "); it was ended, and the version may be either";
  }
  DWORD exit_code = 0;
  // A failed GetExitCodeProcess also counts as failure, and the code is reported as it was read so
  // far.
  if (!::GetExitCodeProcess(process.Get(), &exit_code) || exit_code != 0)
    return testing::AssertionFailure() << what << " ended with exit code 0x" << std::hex
                                       << exit_code << " after " << took.str();
  return testing::AssertionSuccess();
}

}  // namespace test
