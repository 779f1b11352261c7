/*
 * Tests CreateDirectoryWithError in real temporary folders: missing parents, existing folders, the
 * list of folders it made, a file in the way, an unusable name and an access denial met by repair.
 * Cases check the error type, failing path and Win32 error, and some count log lines to show which
 * branch ran.
 */
#include "7z/create_directory_with_error.h"

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/archives/sevenz_test_util.h"
#include "tests/test_support/file_fixture.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace _7z {
namespace {

// The out-parameters of one call; the zero defaults are what a success leaves untouched.
struct Outcome {
  bool created = false;
  DWORD last_error = 0;
  int error_type = 0;
  std::wstring failing_path;
};

// Each call gets a fresh FakeAccessRightApi, so no call sees state left by another.
Outcome Create(const std::wstring& path) {
  testing_support::FakeAccessRightApi access;
  Outcome outcome;
  outcome.created =
      CreateDirectoryWithError(path, &outcome.last_error, &outcome.error_type,
                               &outcome.failing_path, &access);
  return outcome;
}

TEST(CreateDirectoryWithErrorTest, CreatesMissingParentsAndAcceptsExisting) {
  test::ScopedTempDir temp;
  const std::wstring deep = base::JoinPath(temp.path(), L"a\\b\\c");
  EXPECT_TRUE(Create(deep).created);
  EXPECT_TRUE(base::DirectoryExists(deep));
  // A second call on the same path succeeds through the early DirectoryExists return.
  EXPECT_TRUE(Create(deep).created);
  // The temporary folder already exists, so it succeeds too.
  EXPECT_TRUE(Create(temp.path()).created);
}

// The caller learns which folders are its own: those made now, parents
// first, never one that was there.
TEST(CreateDirectoryWithErrorTest, NamesTheFoldersItMade) {
  test::ScopedTempDir temp;
  testing_support::FakeAccessRightApi access;
  Outcome outcome;
  const std::wstring a = base::JoinPath(temp.path(), L"a");
  std::vector<std::wstring> created;
  ASSERT_TRUE(CreateDirectoryWithError(base::JoinPath(a, L"b\\c"), &outcome.last_error,
                                       &outcome.error_type, &outcome.failing_path,
                                       &access, &created));
  EXPECT_EQ((std::vector<std::wstring>{a, base::JoinPath(a, L"b"),
                                       base::JoinPath(a, L"b\\c")}),
            created);
  created.clear();
  // a and a\b now exist, so only the new leaf d is reported.
  ASSERT_TRUE(CreateDirectoryWithError(base::JoinPath(a, L"b\\d"), &outcome.last_error,
                                       &outcome.error_type, &outcome.failing_path,
                                       &access, &created));
  EXPECT_EQ(std::vector<std::wstring>{base::JoinPath(a, L"b\\d")}, created);
  // A folder made before a deeper one fails is still named.
  ASSERT_TRUE(test::WriteFile(base::JoinPath(a, L"x\\file"), "in the way"));
  created.clear();
  // y is made first, then in|valid fails because '|' cannot appear in a Windows file name; the
  // call returns false, yet y stays listed.
  EXPECT_FALSE(CreateDirectoryWithError(base::JoinPath(a, L"y\\in|valid"),
                                        &outcome.last_error, &outcome.error_type,
                                        &outcome.failing_path, &access, &created));
  EXPECT_EQ(std::vector<std::wstring>{base::JoinPath(a, L"y")}, created);
}

TEST(CreateDirectoryWithErrorTest, FileInTheWayIsTypeOneAtThatPath) {
  test::ScopedTempDir temp;
  const std::wstring file = base::JoinPath(temp.path(), L"a\\Bin");
  ASSERT_TRUE(test::WriteFile(file, "a file, not a folder"));
  // Both the file itself and a path two levels below it fail at the file: the deeper call climbs
  // through x until the PathExists check finds the file, so the conflict line is logged once per
  // path.
  for (const std::wstring& path : {file, base::JoinPath(file, L"x\\y")}) {
    // The path length tells the two iterations apart in a failure message.
    SCOPED_TRACE(testing::Message() << path.size());
    test::ScopedLogCapture log;
    const Outcome outcome = Create(path);
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(1, outcome.error_type);
    EXPECT_EQ(file, outcome.failing_path);
    EXPECT_EQ(1, log.CountLinesWith({"conflicts with existing file."}));
  }
  // A failure must leave the file's contents untouched.
  EXPECT_EQ("a file, not a folder", test::ReadFileOrEmpty(file));
}

TEST(CreateDirectoryWithErrorTest, OtherFailureIsTypeFourWithTheError) {
  test::ScopedTempDir temp;
  const std::wstring bad = base::JoinPath(temp.path(), L"in|valid");
  test::ScopedLogCapture log;
  // The parent in|valid is tried first and fails with a name error, so failing_path is that parent
  // and the child's call adds the one "parent directories" log line.
  const Outcome outcome = Create(base::JoinPath(bad, L"child"));
  EXPECT_FALSE(outcome.created);
  EXPECT_EQ(4, outcome.error_type);
  EXPECT_EQ(bad, outcome.failing_path);
  EXPECT_NE(0u, outcome.last_error);
  EXPECT_EQ(1, log.CountLinesWith({"Failed to create directory ",
                                   ", last error is "}));
  EXPECT_EQ(1, log.CountLinesWith(
                   {"Failed to create one of the parent directories."}));
}

// A folder whose parent the file system really refuses to write into: the
// parent's rights are repaired and the folder created once more.
TEST(CreateDirectoryWithErrorTest, DeniedParentIsRepairedOrNamed) {
  // Each row leads to a different branch: no repair gives type 3 at the parent, a repair that is
  // reported but changes nothing makes the retry fail with type 4 at the folder, and a real repair
  // creates the folder.
  const struct {
    const char* name;
    bool can_repair;      // The repair reports success.
    bool repair_is_real;  // And the parent becomes writable.
    bool created;
    int error_type;
    bool parent_fails;  // The failing path is the parent, not the folder.
  } cases[] = {
      {"rights that cannot be repaired", false, false, false, 3, true},
      {"a repair that changes nothing", true, false, false, 4, false},
      {"a real repair", true, true, true, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScopedTempDir temp;
    const std::wstring parent = base::JoinPath(temp.path(), L"Vela");
    const std::wstring folder = base::JoinPath(parent, L"Bin");
    ASSERT_TRUE(base::CreateDirectoryAndParents(parent));
    // The file system itself refuses writes here; for a user it does not refuse, the denial branch
    // cannot be reached.
    testing_support::UnwritableFolder unwritable(parent);
    if (!unwritable.refused())
      GTEST_SKIP() << "needs a user the file system refuses (root is never "
                      "refused); sevenz_unittests_as_nobody runs it";
    testing_support::FakeAccessRightApi access;
    access.SetMasks(parent, {0, 0, true});
    access.can_take_ownership = c.can_repair;
    // The repair callback clears the fake's masks, and only a real repair also restores write
    // access so that the retry can succeed.
    access.on_repair = [&](const std::wstring& path) {
      access.SetMasks(path, {});
      if (c.repair_is_real) unwritable.Restore();
    };
    Outcome outcome;
    outcome.created = CreateDirectoryWithError(
        folder, &outcome.last_error, &outcome.error_type,
        &outcome.failing_path, &access);
    EXPECT_EQ(c.created, outcome.created);
    EXPECT_EQ(c.created, base::DirectoryExists(folder));
    if (c.created) continue;
    EXPECT_EQ(c.error_type, outcome.error_type);
    EXPECT_EQ(c.parent_fails ? parent : folder, outcome.failing_path);
    // For type 3 this is the first attempt's denial; for type 4 it is the retry's, which is denied
    // again.
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), outcome.last_error);
  }
}

}  // namespace
}  // namespace _7z
