/*
 * Table-driven tests for the path helpers: joining, splitting, root and NUL detection, separator
 * handling and the three comparison rules. Each row is checked inside a SCOPED_TRACE that prints
 * its inputs, so a failing expectation names its row. Every input is a literal string and nothing
 * touches the disk.
 */
#include "base/path_util.h"

#include "gtest/gtest.h"

namespace base {
namespace {

// Only separators at the seam are collapsed: "C:/a/" + "/b" keeps the base's own '/' and gives
// "C:/a\b", while a part made only of a separator ("\") adds nothing and leaves "C:\a".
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

// DirName keeps the backslash of a drive root ("C:\a" gives "C:\", not "C:") and returns empty
// when there is no separator; BaseName ignores a trailing separator, so "C:\a\" gives "a".
TEST(PathUtilTest, DirNameAndBaseName) {
  EXPECT_EQ(L"C:\\a", DirName(L"C:\\a\\b.txt"));
  EXPECT_EQ(L"C:\\", DirName(L"C:\\a"));
  EXPECT_EQ(L"", DirName(L"file"));
  EXPECT_EQ(L"b.txt", BaseName(L"C:\\a\\b.txt"));
  EXPECT_EQ(L"a", BaseName(L"C:\\a\\"));
  EXPECT_EQ(L"C:\\", StripTrailingSeparators(L"C:\\\\"));
}

// IsPathInside wants the folder and a backslash first; IsPathAtOrInside
// also takes the folder itself.
TEST(PathUtilTest, IsPathInsideWantsTheFolderAndABackslashFirst) {
  const struct {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
    bool at_or_inside;
  } kCases[] = {
      {L"C:\\A\\x.exe", L"C:\\A", true, true},
      {L"c:\\a\\Sub\\x.exe", L"C:\\A\\", true, true},
      {L"C:\\AB\\x.exe", L"C:\\A", false, false},
      {L"C:\\A", L"C:\\A", false, true},
      {L"C:\\A\\", L"C:\\A", false, true},
      {L"D:\\Vela", L"d:\\vela", false, true},
      {L"D:\\A\\x.exe", L"C:\\A", false, false},
      {L"C:\\x.exe", L"C:\\", true, true},
      {L"D:\\", L"D:\\Vela", false, false},
      {L"C:\\A\\x.exe", L"", false, false},
      {L"C:\\A\\x.exe", L"\\", false, false},
      {L"", L"C:\\A", false, false},
      {L"", L"", false, false},
      {L"C:/Vela 2013/Bin/Vela.exe", L"c:\\vela 2013/", true, true},
      {L"D:\\Vela.bak\\x", L"D:\\Vela", false, false},
      {L"\\\\server\\share\\Vela\\a.dll", L"\\\\Server\\Share", true, true},
      {L"C:\\Program F\u0130les\\Vela\\Bin\\x.exe", L"C:\\Program Files\\Vela", false, false},
      {L"C:\\软件\\Vela\\Bin\\Vela.exe", L"C:\\软件\\Vela", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.path << "\" in \"" << c.folder << "\"");
    EXPECT_EQ(c.inside, IsPathInside(c.path, c.folder));
    EXPECT_EQ(c.at_or_inside, IsPathAtOrInside(c.path, c.folder));
  }
}

// The comparison rules side by side: one row a pair of paths, one column a
// rule, so that a row shows where two rules differ. EqualsIgnoringPathCase
// ignores case only, PathsEqual also the separator's spelling and trailing
// separators, PathsEqualExceptDriveLetterCase only the drive letter's case.
TEST(PathUtilTest, ComparisonRulesSideBySide) {
  // The NUL row has an explicit length of 11, so the view keeps the NUL and the "x" after it; it
  // is unequal under every rule because each rule compares the whole text.
  const struct {
    std::wstring_view a;
    std::wstring_view b;
    bool names_equal;
    bool paths_equal;
    bool except_drive_case;
  } kCases[] = {
      {L"C:\\Program Files\\Vela", L"C:\\Program Files\\Vela", true, true, true},
      {L"c:\\Program Files\\Vela", L"C:\\Program Files\\Vela", true, true, true},
      {L"C:\\Program Files\\Vela", L"c:\\program files\\vela", true, true, false},
      {L"C:\\Program Files\\Vela\\", L"C:\\Program Files\\Vela", false, true, false},
      {L"C:/Program Files/Vela/", L"C:\\Program Files\\Vela", false, true, false},
      {L"C:\\Program Files\\Vela", L"C:\\Program Files\\Vela2", false, false, false},
      {L"C:\\Program Files\\Vela", L"D:\\Program Files\\Vela", false, false, false},
      {L"C:\\", L"c:\\\\", false, true, false},
      {L"C:", L"C:\\", false, false, false},
      {L"C:\\软件\\Vela", L"c:\\软件\\VELA", true, true, false},
      {L"D:\\Ölprogramme\\Vela", L"D:\\ölprogramme\\Vela", true, true, false},
      {L"\\\\Server\\Share\\Vela", L"\\\\server\\share\\vela\\", false, true, false},
      {L"Vela\\Bin", L"vela/bin", false, true, false},
      {L"C:\\Vela\\.", L"C:\\Vela", false, false, false},
      // The file system folds case by upper-casing: a dotted capital I
      // lower-cases to "i" but is no "I" to it (a fuzzer's reproducer).
      {L"C:\\Program F\u0130les\\Vela", L"C:\\Program Files\\Vela", false, false, false},
      {L"C:\\Vela\\..", std::wstring_view(L"C:\\Vela\\..\0x", 11), false, false, false},
      {L"", L"", true, true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "\"" << std::wstring(c.a) << "\" vs \""
                                    << std::wstring(c.b) << "\"");
    // EqualsIgnoringPathCase is checked in one order only; the two other rules also run with the
    // arguments swapped, so each row asserts their symmetry.
    EXPECT_EQ(c.names_equal, EqualsIgnoringPathCase(c.a, c.b));
    EXPECT_EQ(c.paths_equal, PathsEqual(c.a, c.b));
    EXPECT_EQ(c.paths_equal, PathsEqual(c.b, c.a));
    EXPECT_EQ(c.except_drive_case, PathsEqualExceptDriveLetterCase(c.a, c.b));
    EXPECT_EQ(c.except_drive_case, PathsEqualExceptDriveLetterCase(c.b, c.a));
  }
}

// A drive or share itself, however it is spelt, against folders on it.
TEST(PathUtilTest, RootPathsAreTheDrivesAndSharesThemselves) {
  // A bare server name ("\\server") and any mix or count of trailing separators still count as
  // roots; drive-relative "C:Vela", rooted "\Vela" and empty text do not.
  const struct {
    const wchar_t* path;
    bool root;
  } kCases[] = {
      {L"C:", true},
      {L"C:\\", true},
      {L"d:/", true},
      {L"D:\\\\", true},
      {L"\\\\server\\share", true},
      {L"\\\\server\\share\\", true},
      {L"//server/share//", true},
      {L"\\\\server", true},
      {L"C:\\Vela", false},
      {L"C:\\Vela\\", false},
      {L"C:Vela", false},
      {L"\\\\server\\share\\Vela", false},
      {L"\\Vela", false},
      {L"Vela", false},
      {L"", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "\"" << c.path << "\"");
    EXPECT_EQ(c.root, IsRootPath(c.path));
  }
}

TEST(PathUtilTest, ANulAnywhereIsFound) {
  EXPECT_FALSE(ContainsNul(L"C:\\Program Files\\Vela"));
  EXPECT_FALSE(ContainsNul(L""));
  EXPECT_TRUE(ContainsNul(std::wstring_view(L"C:\\Vela\\..\0x", 11)));
  // A one-character string that is only a NUL: the case where the NUL is also the first character.
  EXPECT_TRUE(ContainsNul(std::wstring(1, L'\0')));
}

TEST(PathUtilTest, BothSeparatorsAreSeparators) {
  EXPECT_TRUE(IsPathSeparator(L'\\'));
  EXPECT_TRUE(IsPathSeparator(L'/'));
  EXPECT_FALSE(IsPathSeparator(L':'));
  // kPathSeparators works as a set: in "a/b\c" the last of either separator is the backslash at
  // index 3.
  EXPECT_EQ(std::wstring_view(L"a/b\\c").find_last_of(kPathSeparators), 3u);
  EXPECT_EQ(L"C:\\a\\b\\", WithBackslashes(L"C:/a\\b/"));
}

}  // namespace
}  // namespace base
