/*
 * Tests InitSetupPathsFrom against a temporary appdata folder: the stored paths, the folders it
 * creates, a plain file standing where a folder belongs, and existing content left intact. Each
 * fixture owns an AtExitManager, so the context starts empty in every test.
 */
#include "setup/setup_paths.h"

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace setup {
namespace {

class SetupPathsTest : public testing::Test {
 protected:
  // The wide getter clears its output on a miss, so a key that was never stored reads as empty.
  std::wstring Get(const char* key) {
    std::wstring value;
    SetupContext::GetWString(key, &value);
    return value;
  }

  base::AtExitManager exit_manager_;
  test::ScopedTempDir appdata_;
};

TEST_F(SetupPathsTest, StoresAndCreatesTheWellKnownFolders) {
  InitSetupPathsFrom(appdata_.path(), L"C:\\windows\\system32");
  EXPECT_EQ(appdata_.path(), Get("AppdataPath"));
  // The folder names below appdata are expected here literally, so renaming them breaks this test.
  EXPECT_EQ(appdata_.path() + L"\\Orvane\\Logs", Get("LogPath"));
  EXPECT_EQ(appdata_.path() + L"\\Orvane\\Vela\\STemp", Get("SetupTempPath"));
  EXPECT_EQ(L"C:\\windows\\system32", Get("SystemPath"));
  EXPECT_TRUE(base::DirectoryExists(Get("LogPath")));
  EXPECT_TRUE(base::DirectoryExists(Get("SetupTempPath")));
}

TEST_F(SetupPathsTest, APlainFileInTheWayIsReplacedByTheFolder) {
  const std::wstring orvane = base::JoinPath(appdata_.path(), L"Orvane");
  ASSERT_TRUE(base::CreateDirectoryAndParents(base::JoinPath(orvane, L"Vela")));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(orvane, L"Logs"), "x"));
  ASSERT_TRUE(base::WriteStringToFile(base::JoinPath(orvane, L"Vela\\STemp"), "y"));
  // An empty system path is accepted and stored as given.
  InitSetupPathsFrom(appdata_.path(), L"");
  EXPECT_TRUE(base::DirectoryExists(Get("LogPath")));
  EXPECT_TRUE(base::DirectoryExists(Get("SetupTempPath")));
}

TEST_F(SetupPathsTest, ExistingFoldersAndTheirContentsAreKept) {
  const std::wstring log_file =
      base::JoinPath(appdata_.path(), L"Orvane\\Logs\\vela_setup.log");
  ASSERT_TRUE(base::CreateDirectoryAndParents(base::DirName(log_file)));
  // This file's survival shows that an existing log folder is kept rather than emptied.
  ASSERT_TRUE(base::WriteStringToFile(log_file, "earlier"));
  InitSetupPathsFrom(appdata_.path(), L"");
  std::string contents;
  ASSERT_TRUE(base::ReadFileToString(log_file, &contents));
  EXPECT_EQ("earlier", contents);
}

}  // namespace
}  // namespace setup
