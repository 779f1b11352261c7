/*
 * Checks PrepareJournalFolder: it makes a missing folder, accepts it again on a second run, and
 * refuses a path held by a file or an empty path.
 */
#include "rollback/journal_folder_win.h"

#include <string>

#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace rollback {
namespace {

TEST(JournalFolderTest, MadeWhenMissingRefusedWhenAFileIsInItsPlace) {
  test::ScopedTempDir temp;
  const std::wstring folder = base::JoinPath(temp.path(), L"Orvane\\Vela\\Rollback");
  EXPECT_TRUE(PrepareJournalFolder(folder));
  // The second call takes the already-exists path and reapplies the descriptor to the existing
  // folder.
  EXPECT_TRUE(PrepareJournalFolder(folder)) << "a second run finds it";
  const std::wstring blocked = base::JoinPath(temp.path(), L"Blocked\\Rollback");
  ASSERT_TRUE(test::WriteFile(blocked));
  EXPECT_FALSE(PrepareJournalFolder(blocked));
  // An empty path is refused before any descriptor or folder is made.
  EXPECT_FALSE(PrepareJournalFolder(L""));
}

}  // namespace
}  // namespace rollback
