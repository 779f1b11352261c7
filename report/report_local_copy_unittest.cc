/*
 * Tests the local copy: the folder joins with exactly one backslash, WriteLocalCopy writes only
 * the record's payload over an existing file, and nothing is written when the folder cannot be
 * created.
 */
#include "report/report_local_copy.h"

#include <string>

#include "base/file_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace data_report {
namespace {

TEST(ReportLocalCopyTest, FolderJoinsWithOneBackslash) {
  EXPECT_EQ(L"C:\\Users\\a\\AppData\\Roaming\\Orvane\\Lumo\\InstallPackageDR",
            LocalCopyFolder(L"C:\\Users\\a\\AppData\\Roaming"));
  EXPECT_EQ(L"C:\\Roaming\\Orvane\\Lumo\\InstallPackageDR",
            LocalCopyFolder(L"C:\\Roaming\\"));
}

TEST(ReportLocalCopyTest, WritesThePayloadWithoutItsHeaderOverAnOldFile) {
  test::ScopedTempDir temp;
  const std::wstring folder = LocalCopyFolder(temp.path());
  ASSERT_TRUE(base::CreateDirectoryAndParents(folder));
  const std::wstring expected_path = folder + L"\\4242.dr3";
  // The old file is longer than the new payload, so any leftover bytes would show if it were not
  // replaced.
  ASSERT_TRUE(base::WriteStringToFile(expected_path, std::string(500, 'z')));

  util::MyPickle record;
  record.WriteUInt32(0x01020304);
  record.WriteString("ab");
  EXPECT_EQ(expected_path, WriteLocalCopy(temp.path(), 4242, record));
  std::string contents;
  ASSERT_TRUE(base::ReadFileToString(expected_path, &contents));
  // Seven bytes: the uint32's four bytes as the pickle writes them, then the string's length byte
  // 2 and "ab", with no size header in front.
  EXPECT_EQ(std::string("\x01\x02\x03\x04\x02" "ab", 7), contents);
}

TEST(ReportLocalCopyTest, AFolderThatCannotBeMadeWritesNothing) {
  test::ScopedTempDir temp;
  // A plain file where the folder's first part would go.
  ASSERT_TRUE(base::WriteStringToFile(temp.path() + L"\\Orvane", "x"));
  util::MyPickle record;
  record.WriteUInt8(1);
  EXPECT_EQ(L"", WriteLocalCopy(temp.path(), 1, record));
}

}  // namespace
}  // namespace data_report
