#include "setup/xml_resource.h"

#include <string>

#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace setup {
namespace {

// The source tree as Wine shows it: drive Z: is the Unix root.
std::wstring SourceFile(const char* relative) {
  std::wstring path = L"Z:" + base::UTF8ToWide(ORVANE_SOURCE_DIR) + L"/" +
                      base::UTF8ToWide(relative);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

TEST(XmlResourceTest, WritesTheResourceBytesUnchanged) {
  test::ScopedTempDir dir;
  const std::wstring target = base::JoinPath(dir.path(), L"tasks.xml");
  const struct {
    int id;
    const char* source;
  } cases[] = {{4000, "resources/flows/interactive_flow.xml"},
               {4004, "resources/flows/silent_flow.xml"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(base::WriteStringToFile(target, std::string(100000, 'x')));
    ASSERT_TRUE(WriteXmlResourceToFile(target, c.id));
    std::string written, expected;
    ASSERT_TRUE(base::ReadFileToString(target, &written));
    ASSERT_TRUE(base::ReadFileToString(SourceFile(c.source), &expected));
    EXPECT_EQ(expected, written);  // Replaced, not overwritten in place.
  }
}

TEST(XmlResourceTest, MissingResourceLeavesAnEmptyFile) {
  test::ScopedTempDir dir;
  const std::wstring target = base::JoinPath(dir.path(), L"tasks.xml");
  EXPECT_TRUE(WriteXmlResourceToFile(target, 4999));
  std::string written = "not read";
  ASSERT_TRUE(base::ReadFileToString(target, &written));
  EXPECT_EQ("", written);
}

TEST(XmlResourceTest, UnopenableTargetReportsFailure) {
  test::ScopedTempDir dir;
  EXPECT_FALSE(WriteXmlResourceToFile(
      base::JoinPath(dir.path(), L"missing\\folder\\tasks.xml"), 4000));
}

}  // namespace
}  // namespace setup
