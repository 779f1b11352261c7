/*
 * Tests BuildCommandLine's quoting and LaunchProcess against Windows itself: CommandLineToArgvW
 * must read each argument back unchanged, and real cmd.exe runs must report the exit codes they
 * were told to use.
 */
#include "base/process_launcher_win.h"

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/launch_command_line.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace base {
namespace {

// The system's own parser reads every quoted argument back unchanged.
TEST(ProcessLauncherTest, SystemParserReadsArgumentsBack) {
  const std::vector<std::wstring> arguments = {
      L"two words", L"C:\\Vela\\", L"say \"hi\"", L"a\\\"b", L"\\", L"",
      L"C:\\Program Files\\中文\\Bin", L"tail\\\\"};
  const std::wstring command_line =
      BuildCommandLine(L"C:\\Program Files\\Vela\\x.exe", arguments);
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(command_line.c_str(), &count);
  ASSERT_NE(nullptr, argv);
  // One more than the arguments, because argv[0] is the program.
  ASSERT_EQ(static_cast<int>(arguments.size()) + 1, count);
  EXPECT_STREQ(L"C:\\Program Files\\Vela\\x.exe", argv[0]);
  for (size_t i = 0; i < arguments.size(); ++i)
    EXPECT_EQ(WideToUTF8(arguments[i]), WideToUTF8(argv[i + 1])) << i;
  ::LocalFree(argv);
}

std::wstring SystemCmd() {
  wchar_t system_dir[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_dir, MAX_PATH);
  return JoinPath(system_dir, L"cmd.exe");
}

DWORD ExitCodeOf(const std::wstring& program, const std::vector<std::wstring>& arguments) {
  ScopedHandle process;
  LaunchOptions options;
  options.process = &process;
  EXPECT_EQ(0u, LaunchProcess(program, arguments, options));
  // 0xFFFFFFFF marks a launch that gave no handle or an unreadable exit code, so it cannot match
  // the small codes the tests expect; the wait gives up after 60 seconds.
  if (!process.IsValid()) return 0xFFFFFFFF;
  EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(process.Get(), 60000));
  DWORD code = 0xFFFFFFFF;
  ::GetExitCodeProcess(process.Get(), &code);
  return code;
}

TEST(ProcessLauncherTest, StartsTheNamedProgramEvenWithBlanksInItsPath) {
  test::ScopedTempDir temp;
  const std::wstring folder = JoinPath(temp.path(), L"Program Files\\Vela 2013");
  ASSERT_TRUE(EnsureDirectory(folder));
  // Blanks in both folder and file name: the full path also goes in as the application name, so
  // this copy runs, and its exit code 7 shows that it did.
  const std::wstring copy = JoinPath(folder, L"c md.exe");
  ASSERT_TRUE(::CopyFileW(SystemCmd().c_str(), copy.c_str(), FALSE));
  EXPECT_EQ(7u, ExitCodeOf(copy, {L"/c", L"exit 7"}));
  // "exit" and "3" are separate arguments; cmd reads the rest of its command line after /c, so the
  // code is still 3.
  EXPECT_EQ(3u, ExitCodeOf(SystemCmd(), {L"/c", L"exit", L"3"}));
}

// A missing file comes back as CreateProcessW's ERROR_FILE_NOT_FOUND, with no process handle
// requested.
TEST(ProcessLauncherTest, MissingProgramReportsTheSystemError) {
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND),
            LaunchProcess(L"C:\\no such program.exe", {L"/s"}));
}

}  // namespace
}  // namespace base
