/*
 * Runs InitSetupPaths on the real machine and checks that the current user's roaming folder and
 * the system directory reach the context and that the log and temp folders exist.
 */
#include <windows.h>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/setup_paths.h"

namespace setup {
namespace {

std::wstring Get(const char* key) {
  std::wstring value;
  SetupContext::GetWString(key, &value);
  return value;
}

TEST(SetupPathsWinTest, UsesTheUsersRoamingFolderAndTheSystemFolder) {
  base::AtExitManager exit_manager;
  InitSetupPaths();
  const std::wstring appdata = Get("AppdataPath");
  ASSERT_FALSE(appdata.empty());
  EXPECT_TRUE(base::DirectoryExists(appdata));
  // The last 16 characters must be the roaming suffix, compared without regard to case.
  EXPECT_EQ(0, _wcsicmp(L"\\AppData\\Roaming",
                        appdata.substr(appdata.size() - 16).c_str()))
      << appdata;
  EXPECT_EQ(appdata + L"\\Orvane\\Logs", Get("LogPath"));
  EXPECT_TRUE(base::DirectoryExists(Get("LogPath")));
  EXPECT_TRUE(base::DirectoryExists(Get("SetupTempPath")));
  wchar_t system[MAX_PATH];
  ::GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(system, Get("SystemPath"));
}

}  // namespace
}  // namespace setup
