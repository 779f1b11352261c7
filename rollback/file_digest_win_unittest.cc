/*
 * Checks DigestFile's size and SHA-256 against fixed expected digests for three contents and
 * refuses a missing file. It also repeats the journal folder test: made when missing, found again,
 * refused where a file stands or the path is empty.
 */
#include "rollback/file_digest_win.h"

#include <string>

#include "base/path_util.h"
#include "gtest/gtest.h"
#include "rollback/journal_folder_win.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace rollback {
namespace {

TEST(FileDigestTest, SizeAndSha256OfAFile) {
  test::ScopedTempDir temp;
  const struct {
    std::string contents;
    const char* sha256;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // Longer than one read of the file.
      {std::string(100000, 'a'),
       "6d1cf22d7cc09b085dfc25ee1a1f3ae0265804c607bc2074ad253bcc82fd81ee"},
  };
  for (const auto& c : kCases) {
    // Each case rewrites the same file, so each digest reflects only that case's contents.
    const std::wstring path = base::JoinPath(temp.path(), L"f.ini");
    ASSERT_TRUE(test::WriteFile(path, c.contents));
    const std::optional<FileDigest> digest = DigestFile(path);
    ASSERT_TRUE(digest);
    EXPECT_EQ(c.contents.size(), digest->size);
    EXPECT_EQ(c.sha256, digest->sha256);
  }
  // CreateFileW fails on a missing file, so no digest is made.
  EXPECT_FALSE(DigestFile(base::JoinPath(temp.path(), L"missing")));
}

TEST(JournalFolderTest, MadeWhenMissingRefusedWhenAFileIsInItsPlace) {
  test::ScopedTempDir temp;
  const std::wstring folder = base::JoinPath(temp.path(), L"Orvane\\Vela\\Rollback");
  EXPECT_TRUE(PrepareJournalFolder(folder));
  EXPECT_TRUE(PrepareJournalFolder(folder)) << "a second run finds it";
  const std::wstring blocked = base::JoinPath(temp.path(), L"Blocked\\Rollback");
  // A file stands where the folder should be, so the folder check must refuse it.
  ASSERT_TRUE(test::WriteFile(blocked));
  EXPECT_FALSE(PrepareJournalFolder(blocked));
  EXPECT_FALSE(PrepareJournalFolder(L""));
}

}  // namespace
}  // namespace rollback
