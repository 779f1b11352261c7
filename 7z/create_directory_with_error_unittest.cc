#include "7z/create_directory_with_error.h"

#include <string>

#include "7z/testing/sevenz_test_util.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace _7z {
namespace {

struct Outcome {
  bool created = false;
  DWORD last_error = 0;
  int error_type = 0;
  std::wstring failing_path;
};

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
  EXPECT_TRUE(Create(deep).created);
  EXPECT_TRUE(Create(temp.path()).created);
}

TEST(CreateDirectoryWithErrorTest, FileInTheWayIsTypeOneAtThatPath) {
  test::ScopedTempDir temp;
  const std::wstring file = base::JoinPath(temp.path(), L"a\\Bin");
  ASSERT_TRUE(testing_support::WriteFile(file, "a file, not a folder"));
  for (const std::wstring& path : {file, base::JoinPath(file, L"x\\y")}) {
    SCOPED_TRACE(testing::Message() << path.size());
    test::ScopedLogCapture log;
    const Outcome outcome = Create(path);
    EXPECT_FALSE(outcome.created);
    EXPECT_EQ(1, outcome.error_type);
    EXPECT_EQ(file, outcome.failing_path);
    EXPECT_EQ(1, log.CountLinesWith({"conflicts with existing file."}));
  }
  EXPECT_EQ("a file, not a folder", testing_support::ReadFileOrEmpty(file));
}

TEST(CreateDirectoryWithErrorTest, OtherFailureIsTypeFourWithTheError) {
  test::ScopedTempDir temp;
  const std::wstring bad = base::JoinPath(temp.path(), L"in|valid");
  test::ScopedLogCapture log;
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

}  // namespace
}  // namespace _7z
