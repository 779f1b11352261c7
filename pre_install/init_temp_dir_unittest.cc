/*
 * Tests InitTempDir and ChooseFreeTempDirectory, using a scoped temporary folder as the setup temp
 * path, with Under building paths inside it. They check that number 0 is chosen when leftovers can
 * be deleted and that nothing is written without SetupTempPath. On Windows they also check that a
 * folder holding an open file is skipped.
 */
#include "pre_install/init_temp_dir.h"

#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/scoped_temp_dir.h"

#if defined(_WIN32)
#include "base/scoped_handle_win.h"
#endif

namespace pre_install {
namespace {

class InitTempDirTest : public testing::Test {
 protected:
  std::wstring Under(const wchar_t* name) {
    return base::JoinPath(temp_.path(), name);
  }

  // Declared before temp_, so it is constructed first and destroyed last.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
};

TEST_F(InitTempDirTest, ChoosesNumberZeroAndClearsLeftovers) {
  // A leftover folder of an earlier run, and a plain file where a folder
  // is wanted: both are removed and their names reused.
  ASSERT_TRUE(base::CreateDirectoryAndParents(Under(L"KZLumo2052~0\\old")));
  ASSERT_TRUE(base::WriteStringToFile(Under(L"KZLumo2052~0\\old\\a.txt"), "x"));
  ASSERT_TRUE(base::WriteStringToFile(Under(L"SetupEx~0"), "x"));
  setup::SetupContext::SetWString("SetupTempPath", temp_.path());

  InitTempDir().Run(nullptr);

  EXPECT_EQ(Under(L"KZLumo2052~0"), test::WStringProperty("LumoSetupTempPath"));
  EXPECT_EQ(Under(L"SetupEx~0"), test::WStringProperty("LumoDownloaderTempPath"));
  EXPECT_EQ(Under(L"LumoPCDetector~0"), test::WStringProperty("LumoPCDetectorTempPath"));
  EXPECT_FALSE(base::PathExists(Under(L"KZLumo2052~0")));
  EXPECT_FALSE(base::PathExists(Under(L"SetupEx~0")));
}

TEST_F(InitTempDirTest, WithoutSetupTempPathChoosesNothing) {
  InitTempDir().Run(nullptr);
  // The component key stays unset because Run returns before its loop when SetupTempPath is
  // missing.
  EXPECT_EQ(test::kUnsetW, test::WStringProperty("LumoSetupTempPath"));
}

#if defined(_WIN32)
TEST_F(InitTempDirTest, SkipsAFolderWithAFileInUse) {
  ASSERT_TRUE(base::CreateDirectoryAndParents(Under(L"KZLumo2052~0")));
  ASSERT_TRUE(base::CreateDirectoryAndParents(Under(L"KZLumo2052~1")));
  const std::wstring locked = Under(L"KZLumo2052~0\\in_use.dll");
  // Share mode 0 opens the file exclusively, so while holder lives the recursive delete of
  // KZLumo2052~0 fails and the chooser moves on to 1.
  base::ScopedHandle holder(::CreateFileW(locked.c_str(), GENERIC_WRITE, 0,
                                          nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(holder.IsValid());

  EXPECT_EQ(Under(L"KZLumo2052~1"), ChooseFreeTempDirectory(temp_.path(),
                                                            L"KZLumo2052~"));
  EXPECT_TRUE(base::PathExists(locked));
  // KZLumo2052~1 was an empty leftover, so the chooser deleted it before returning its path.
  EXPECT_FALSE(base::PathExists(Under(L"KZLumo2052~1")));
}
#endif

}  // namespace
}  // namespace pre_install
