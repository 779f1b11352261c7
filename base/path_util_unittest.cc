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

TEST(PathUtilTest, IsPathInsideWantsTheFolderAndABackslashFirst) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  } kCases[] = {
      {L"C:\\A\\x.exe", L"C:\\A", true},
      {L"c:\\a\\Sub\\x.exe", L"C:\\A\\", true},
      {L"C:\\AB\\x.exe", L"C:\\A", false},
      {L"C:\\A", L"C:\\A", false},
      {L"C:\\A\\", L"C:\\A", false},
      {L"D:\\A\\x.exe", L"C:\\A", false},
      {L"C:\\x.exe", L"C:\\", true},
      {L"C:\\A\\x.exe", L"", false},
      {L"C:\\A\\x.exe", L"\\", false},
      {L"", L"C:\\A", false},
      {L"C:/Vela 2013/Bin/Vela.exe", L"c:\\vela 2013/", true},
      {L"D:\\Vela.bak\\x", L"D:\\Vela", false},
      {L"\\\\server\\share\\Vela\\a.dll", L"\\\\Server\\Share", true},
      {L"C:\\软件\\Vela\\Bin\\Vela.exe", L"C:\\软件\\Vela", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.inside, IsPathInside(c.path, c.folder))
        << "\"" << c.path << "\" in \"" << c.folder << "\"";
  }
}

}  // namespace
}  // namespace base
