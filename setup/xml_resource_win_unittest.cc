/*
 * Checks the XML resource helpers against the checked-in source files the resources must match.
 * Bytes written or read have to be identical. A missing id gives an empty file or a false with the
 * output unchanged, and an unopenable target reports false.
 */
#include "setup/xml_resource.h"

#include <string>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/source_path.h"

namespace setup {
namespace {

TEST(XmlResourceTest, WritesTheResourceBytesUnchanged) {
  test::ScopedTempDir dir;
  const std::wstring target = base::JoinPath(dir.path(), L"tasks.xml");
  const struct {
    int id;
    const char* source;
  } cases[] = {{4000, "resources/flows/interactive_flow.xml"},
               {4001, "resources/files.xml"},
               {4004, "resources/flows/silent_flow.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The target is prefilled with 100000 bytes, so any tail left by a write in place would show
    // up as a mismatch below.
    ASSERT_TRUE(base::WriteStringToFile(target, std::string(100000, 'x')));
    ASSERT_TRUE(WriteXmlResourceToFile(target, c.id));
    std::string written, expected;
    ASSERT_TRUE(base::ReadFileToString(target, &written));
    ASSERT_TRUE(base::ReadFileToString(test::SourcePath(c.source), &expected));
    EXPECT_EQ(expected, written);  // Replaced, not overwritten in place.
  }
}

TEST(XmlResourceTest, ReadsTheResourceBytesWithoutAFile) {
  std::string bytes, expected;
  ASSERT_TRUE(ReadXmlResource(4001, &bytes));
  ASSERT_TRUE(base::ReadFileToString(test::SourcePath("resources/files.xml"), &expected));
  EXPECT_EQ(expected, bytes);
  // A sentinel value shows that a failed read leaves the string as it was.
  bytes = "kept";
  // The expectations here take 4999 as an id with no XML resource in the test executable.
  EXPECT_FALSE(ReadXmlResource(4999, &bytes));
  EXPECT_EQ("kept", bytes);
}

TEST(XmlResourceTest, MissingResourceLeavesAnEmptyFile) {
  test::ScopedTempDir dir;
  const std::wstring target = base::JoinPath(dir.path(), L"tasks.xml");
  // The result is true despite the missing resource, because only failure to open the target
  // returns false.
  EXPECT_TRUE(WriteXmlResourceToFile(target, 4999));
  std::string written = "not read";
  ASSERT_TRUE(base::ReadFileToString(target, &written));
  EXPECT_EQ("", written);
}

TEST(XmlResourceTest, UnopenableTargetReportsFailure) {
  test::ScopedTempDir dir;
  // The intermediate folders do not exist and CreateFileW makes no folders, so the open itself
  // fails.
  EXPECT_FALSE(WriteXmlResourceToFile(
      base::JoinPath(dir.path(), L"missing\\folder\\tasks.xml"), 4000));
}

}  // namespace
}  // namespace setup
