/*
 * Tests the text conversions. Valid text must round-trip between UTF-8, UTF-16 and wide, including
 * a character outside the BMP and an embedded NUL. Malformed UTF-8 and a lone surrogate must
 * become the replacement character. GBK must convert both ways, ASCII must pass through the native
 * code page, and characters GBK cannot express must become '?'.
 */
#include <string>

#include "base/sys_string_conversions.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"

namespace base {
namespace {

// One valid text in both encodings; |name| labels failures through SCOPED_TRACE.
struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

TEST(UtfStringConversionsTest, RoundTripsValidText) {
  const Utf8Case cases[] = {
      {"empty", "", u""},
      {"ascii", "InstallPath", u"InstallPath"},
      {"chinese", "\xE5\xAE\x89\xE8\xA3\x85", u"\u5B89\u88C5"},  // 安装
      {"outside_bmp", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"embedded_nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.utf16, UTF8ToUTF16(c.utf8));
    EXPECT_EQ(c.utf8, UTF16ToUTF8(c.utf16));
    // Checks the wide conversions, whatever the width of wchar_t, by going from UTF-8 to wide and
    // back.
    EXPECT_EQ(c.utf8, WideToUTF8(UTF8ToWide(c.utf8)));
  }
}

TEST(UtfStringConversionsTest, MalformedInputBecomesReplacementCharacter) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string expected;
  } const cases[] = {
      {"lone_continuation", "a\x80z", u"a\uFFFDz"},
      {"truncated_sequence", "a\xE5\xAE", u"a\uFFFD"},
      {"overlong_slash", "\xC0\xAF", u"\uFFFD"},
      {"encoded_surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"invalid_lead", "\xFF", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case expects one replacement character per malformed spot, with the ASCII around it
    // kept; "a\x80z" still yields 'a' and 'z'.
    EXPECT_EQ(c.expected, UTF8ToUTF16(c.utf8));
  }
  // A lone high surrogate in UTF-16 must come out as the UTF-8 form of the replacement character,
  // not be dropped.
  EXPECT_EQ("\xEF\xBF\xBD", UTF16ToUTF8(std::u16string(1, u'\xD800')));
}

TEST(SysStringConversionsTest, CodePage936) {
  // 中文 in GBK.
  const std::string gbk = "\xD6\xD0\xCE\xC4";
  const std::wstring wide = UTF8ToWide("\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(gbk, SysWideToMultiByte(wide, kCodePageGBK));
  EXPECT_EQ(wide, SysMultiByteToWide(gbk, kCodePageGBK));
  EXPECT_EQ("abc", SysWideToMultiByte(L"abc", kCodePageGBK));
  // Empty input must give empty output rather than a failure.
  EXPECT_EQ(L"", SysMultiByteToWide("", kCodePageGBK));
}

TEST(SysStringConversionsTest, NativeCodePageRoundTripsAscii) {
  // ASCII must pass through unchanged whichever code page is native.
  EXPECT_EQ("Orvane\\Logs", SysWideToNativeMB(L"Orvane\\Logs"));
  EXPECT_EQ(L"Orvane\\Logs", SysNativeMBToWide("Orvane\\Logs"));
}

TEST(SysStringConversionsTest, UnmappableCharacterBecomesDefaultCharacter) {
  // An emoji has no GBK form.
  const std::string converted =
      SysWideToMultiByte(UTF8ToWide("a\xF0\x9F\x98\x80z"), kCodePageGBK);
  // The length of the replacement is left open, so only the kept ends and the presence of a '?'
  // are checked.
  ASSERT_GE(converted.size(), 3u);
  EXPECT_EQ('a', converted.front());
  EXPECT_EQ('z', converted.back());
  EXPECT_NE(std::string::npos, converted.find('?'));
}

}  // namespace
}  // namespace base
