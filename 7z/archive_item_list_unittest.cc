/*
 * Checks that listing the main test archive gives exactly its eight file paths and no folder
 * entries, and that a resource which is not an archive fails with one log line and leaves the
 * output as it was.
 */
#include "7z/archive_item_list.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/test_support/archives/sevenz_test_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"

namespace _7z {
namespace {

TEST(ArchiveItemListTest, ListsTheFilesAndNoFolder) {
  std::vector<std::wstring> paths;
  ASSERT_TRUE(ListArchiveFiles(
      nullptr, testing_support::FindTestArchive(testing_support::kMainArchive), &paths));
  // Sorted because the test checks which paths are listed, not their archive order.
  std::sort(paths.begin(), paths.end());
  const std::vector<std::wstring> expected = {
      L"Application Data\\Orvane\\SafeBase\\safe.dat",
      L"Application Data\\Orvane\\Skins\\system\\skin.bin",
      L"Common\\Orvane\\core.dll",
      L"Common\\Orvane\\notes.txt",
      L"Common\\Orvane\\plain.dll",
      L"Files\\Bin\\Vela.exe",
      L"Files\\Bin\\readme.txt",
      L"Files\\Data\\config.ini",
  };
  // Compared as UTF-8 strings so that a mismatch prints readable paths in the failure message.
  std::vector<std::string> got, want;
  for (const auto& p : paths) got.push_back(base::WideToUTF8(p));
  for (const auto& p : expected) want.push_back(base::WideToUTF8(p));
  EXPECT_EQ(want, got);
}

TEST(ArchiveItemListTest, NoArchiveIsLoggedAndListsNothing) {
  test::ScopedLogCapture log;
  // A value set in advance shows that a failed listing does not clear or change the output.
  std::vector<std::wstring> paths = {L"kept"};
  EXPECT_FALSE(ListArchiveFiles(
      nullptr, testing_support::FindTestArchive(testing_support::kNotAnArchive), &paths));
  EXPECT_EQ(std::vector<std::wstring>{L"kept"}, paths);
  EXPECT_EQ(1, log.CountLinesWith({"list archive: open failed"}));
}

}  // namespace
}  // namespace _7z
