/*
 * Tests the folder helpers inside a scratch folder that ScopedTempDir provides. MissingFolders is
 * checked before and after part of a path is created. DeletePathRecursively is checked on a nested
 * tree, a single file and a missing path, and on trees holding directory links to an outside
 * folder whose files must survive.
 */
#include "base/file_util.h"

#include <string>
#include <vector>

#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/directory_link.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace base {
namespace {

// ASSERT inside a helper returns only from the helper, so the calling test keeps running after a
// failed write.
void WriteFile(const std::wstring& path) {
  ASSERT_TRUE(WriteStringToFile(path, "contents")) << WideToUTF8(path);
}

TEST(MissingFoldersTest, NamesWhatCreatingWouldMakeTopFirst) {
  test::ScopedTempDir temp;
  const std::wstring a = JoinPath(temp.path(), L"a");
  // The trailing separator is ignored. All three levels are missing, listed as a, a\b and a\b\c.
  EXPECT_EQ((std::vector<std::wstring>{a, JoinPath(a, L"b"), JoinPath(a, L"b\\c")}),
            MissingFolders(JoinPath(a, L"b\\c\\")));
  // Once a\b exists only the leaf is missing, and an existing path, including the temp folder
  // itself, yields an empty list.
  ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(a, L"b")));
  EXPECT_EQ(std::vector<std::wstring>{JoinPath(a, L"b\\c")},
            MissingFolders(JoinPath(a, L"b\\c")));
  EXPECT_TRUE(MissingFolders(JoinPath(a, L"b")).empty());
  EXPECT_TRUE(MissingFolders(temp.path()).empty());
}

TEST(DeletePathRecursivelyTest, DeletesNestedTreeAndPlainFile) {
  test::ScopedTempDir temp;
  const std::wstring tree = JoinPath(temp.path(), L"tree");
  ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(tree, L"a\\b\\c")));
  ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(tree, L"empty")));
  WriteFile(JoinPath(tree, L"top.txt"));
  WriteFile(JoinPath(tree, L"a\\b\\c\\deep.txt"));
  const std::wstring single = JoinPath(temp.path(), L"single.txt");
  WriteFile(single);

  EXPECT_TRUE(DeletePathRecursively(tree));
  EXPECT_FALSE(PathExists(tree));
  EXPECT_TRUE(DeletePathRecursively(single));
  EXPECT_FALSE(PathExists(single));
  // A path that never existed counts as deleted, and the surrounding temp folder is left in place.
  EXPECT_TRUE(DeletePathRecursively(JoinPath(temp.path(), L"missing")));
  EXPECT_TRUE(DirectoryExists(temp.path()));
}

// A link inside the tree (or the tree itself being a link) must never lead
// the delete into the folder it points to.
TEST(DeletePathRecursivelyTest, LinksToOutsideAreNotFollowed) {
  test::ScopedTempDir temp;
  const std::wstring outside = JoinPath(temp.path(), L"outside");
  ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(outside, L"sub")));
  WriteFile(JoinPath(outside, L"keep.txt"));
  WriteFile(JoinPath(outside, L"sub\\keep2.txt"));

  const std::wstring tree = JoinPath(temp.path(), L"tree");
  ASSERT_TRUE(CreateDirectoryAndParents(JoinPath(tree, L"nested")));
  WriteFile(JoinPath(tree, L"nested\\own.txt"));
  // One link sits inside the tree and one stands alone. This covers a link met while walking and a
  // link passed in directly.
  ASSERT_TRUE(test::MakeDirectoryLink(JoinPath(tree, L"nested\\link"), outside));
  const std::wstring top_link = JoinPath(temp.path(), L"top_link");
  ASSERT_TRUE(test::MakeDirectoryLink(top_link, outside));

  // The results are not checked here; the test is judged by what survives outside.
  DeletePathRecursively(tree);
  DeletePathRecursively(top_link);

  EXPECT_FALSE(PathExists(JoinPath(tree, L"nested\\own.txt")));
  EXPECT_TRUE(PathExists(JoinPath(outside, L"keep.txt")));
  EXPECT_TRUE(PathExists(JoinPath(outside, L"sub\\keep2.txt")));
}

}  // namespace
}  // namespace base
