#include "base/shell_folder_win.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/case_conversion.h"
#include "base/file_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace base {
namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH);
  return length > 0 && length < MAX_PATH ? value : L"";
}

// Each folder read back by another path: the environment the system gives
// every process names the same folders.
TEST(ShellFolderTest, NamesTheFoldersTheEnvironmentNames) {
  const struct {
    int csidl;
    const wchar_t* variable;
  } kCases[] = {
      {CSIDL_APPDATA, L"APPDATA"},
      {CSIDL_LOCAL_APPDATA, L"LOCALAPPDATA"},
      {CSIDL_COMMON_APPDATA, L"ProgramData"},
      {CSIDL_PROGRAM_FILES, L"ProgramFiles"},
      {CSIDL_PROGRAM_FILES_COMMON, L"CommonProgramFiles"},
      {CSIDL_WINDOWS, L"windir"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUTF8(c.variable));
    const std::wstring expected = Environment(c.variable);
    ASSERT_FALSE(expected.empty());
    const std::wstring folder = ShellFolderPath(c.csidl);
    EXPECT_EQ(WideToUTF8(WideToLower(expected)), WideToUTF8(WideToLower(folder)));
    EXPECT_NE(L'\\', folder.back());
    EXPECT_TRUE(DirectoryExists(folder));
  }
}

// A folder the user deleted ("Network Shortcuts", a plain folder in a fresh
// prefix): the plain lookup fails with the system's error in the log, the
// creating one brings the folder back.
TEST(ShellFolderTest, AMissingFolderFailsOrIsCreated) {
  const std::wstring shortcuts = ShellFolderPath(CSIDL_NETHOOD);
  ASSERT_FALSE(shortcuts.empty());
  ASSERT_TRUE(DeletePathRecursively(shortcuts));
  ASSERT_FALSE(DirectoryExists(shortcuts));
  {
    test::ScopedLogCapture log;
    EXPECT_EQ(L"", ShellFolderPath(CSIDL_NETHOOD));
    const std::string error = std::to_string(
        static_cast<unsigned long>(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    EXPECT_EQ(1, log.CountLinesWith(
                     {":ERROR:", "SHGetFolderPath(19) failed, ErrorID = " + error}))
        << testing::PrintToString(log.lines());
  }
  EXPECT_FALSE(DirectoryExists(shortcuts)) << "a plain lookup creates nothing";

  EXPECT_EQ(shortcuts, ShellFolderPath(CSIDL_NETHOOD, IfFolderMissing::kCreate));
  EXPECT_TRUE(DirectoryExists(shortcuts));
}

TEST(ShellFolderTest, AnUnknownFolderIsEmptyAndLogged) {
  test::ScopedLogCapture log;
  EXPECT_EQ(L"", ShellFolderPath(0xFF));
  EXPECT_EQ(L"", ShellFolderPath(0xFF, IfFolderMissing::kCreate));
  EXPECT_EQ(2, log.CountLinesWith(
                   {":ERROR:", "SHGetFolderPath(255) failed, ErrorID = "}));
}

}  // namespace
}  // namespace base
