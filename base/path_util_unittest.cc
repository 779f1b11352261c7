#include "base/path_util.h"

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(PathUtilTest, JoinPathPutsOneBackslashBetweenParts) {
  struct Case {
    const wchar_t* base;
    const wchar_t* part;
    const wchar_t* expected;
  } const cases[] = {
      {L"C:\\Users\\a", L"Orvane\\Logs", L"C:\\Users\\a\\Orvane\\Logs"},
      {L"C:\\Users\\a\\", L"Orvane", L"C:\\Users\\a\\Orvane"},
      {L"C:\\Users\\a\\\\", L"\\\\Orvane\\", L"C:\\Users\\a\\Orvane"},
      {L"C:\\", L"tasks.xml", L"C:\\tasks.xml"},
      {L"C:/a/", L"/b", L"C:/a\\b"},
      {L"", L"Orvane\\Logs", L"Orvane\\Logs"},  // no base: a relative path
      {L"C:\\a", L"", L"C:\\a"},
      {L"C:\\a\\", L"\\", L"C:\\a"},
      {L"\\", L"x", L"\\x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base=" << c.base << " part=" << c.part);
    EXPECT_EQ(c.expected, JoinPath(c.base, c.part));
  }
}

TEST(PathUtilTest, DirNameAndBaseName) {
  EXPECT_EQ(L"C:\\a", DirName(L"C:\\a\\b.txt"));
  EXPECT_EQ(L"C:\\", DirName(L"C:\\a"));
  EXPECT_EQ(L"", DirName(L"file"));
  EXPECT_EQ(L"b.txt", BaseName(L"C:\\a\\b.txt"));
  EXPECT_EQ(L"a", BaseName(L"C:\\a\\"));
  EXPECT_EQ(L"C:\\", StripTrailingSeparators(L"C:\\\\"));
}

}  // namespace
}  // namespace base
