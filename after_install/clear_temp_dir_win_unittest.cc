// The helper components' temp folders removed with what they hold, read
// back from the file system; the setup's own temp folder and anything
// outside them stay.

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace after_install {
namespace {

// A folder with a file, a sub-folder and a file in that.
std::wstring MakeFilledFolder(const std::wstring& path) {
  EXPECT_TRUE(base::CreateDirectoryAndParents(base::JoinPath(path, L"Sub\\Deeper")));
  EXPECT_TRUE(base::WriteStringToFile(base::JoinPath(path, L"setup.exe"), "x"));
  EXPECT_TRUE(base::WriteStringToFile(base::JoinPath(path, L"Sub\\Deeper\\data.bin"), "y"));
  return path;
}

class ClearTempDirTest : public testing::Test {
 protected:
  std::wstring Path(const wchar_t* name) const {
    return base::JoinPath(temp_.path(), name);
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
};

TEST_F(ClearTempDirTest, RemovesTheThreeFoldersAndKeepsTheSetupTempFolder) {
  const std::wstring setup_temp = MakeFilledFolder(Path(L"STemp"));
  setup::SetupContext::SetWString("SetupTempPath", setup_temp);
  const wchar_t* const kFolders[] = {L"STemp\\KZLumo2052~0", L"STemp\\SetupEx~0",
                                     L"PCDetector~0"};
  const char* const kKeys[] = {"LumoSetupTempPath", "LumoDownloaderTempPath",
                               "LumoPCDetectorTempPath"};
  for (int i = 0; i < 3; ++i)
    setup::SetupContext::SetWString(kKeys[i], MakeFilledFolder(Path(kFolders[i])));

  test::RunTask("ClearTempDir");

  for (const wchar_t* folder : kFolders)
    EXPECT_FALSE(base::PathExists(Path(folder))) << folder;
  EXPECT_TRUE(base::PathExists(base::JoinPath(setup_temp, L"setup.exe")));
  EXPECT_TRUE(base::PathExists(base::JoinPath(setup_temp, L"Sub\\Deeper\\data.bin")));
}

// An entry never written, or written empty, names no folder: the current
// folder (what an empty path would reach) keeps its files.
TEST_F(ClearTempDirTest, SkipsUnwrittenAndEmptyEntries) {
  const std::wstring current = MakeFilledFolder(Path(L"Current"));
  wchar_t previous[MAX_PATH] = {};
  ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, previous));
  ASSERT_TRUE(::SetCurrentDirectoryW(current.c_str()));
  setup::SetupContext::SetWString("LumoDownloaderTempPath", L"");
  setup::SetupContext::SetWString("LumoPCDetectorTempPath",
                                  MakeFilledFolder(Path(L"PCDetector~0")));

  test::RunTask("ClearTempDir");
  ::SetCurrentDirectoryW(previous);

  EXPECT_FALSE(base::PathExists(Path(L"PCDetector~0")));
  EXPECT_TRUE(base::PathExists(base::JoinPath(current, L"setup.exe")));
  EXPECT_TRUE(base::PathExists(base::JoinPath(current, L"Sub\\Deeper\\data.bin")));
}

// A folder that cannot go (a file in it held open without delete sharing)
// stays with that file; the others still go, and the task returns.
TEST_F(ClearTempDirTest, AFolderThatCannotGoStaysAndTheOthersStillGo) {
  const std::wstring held_folder = MakeFilledFolder(Path(L"KZLumo2052~0"));
  setup::SetupContext::SetWString("LumoSetupTempPath", held_folder);
  setup::SetupContext::SetWString("LumoDownloaderTempPath",
                                  MakeFilledFolder(Path(L"SetupEx~0")));
  const std::wstring held = base::JoinPath(held_folder, L"setup.exe");
  HANDLE file = ::CreateFileW(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, file);

  test::RunTask("ClearTempDir");
  ::CloseHandle(file);

  EXPECT_TRUE(base::PathExists(held));
  EXPECT_FALSE(base::PathExists(Path(L"SetupEx~0")));
}

}  // namespace
}  // namespace after_install
