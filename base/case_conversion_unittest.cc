#include "base/case_conversion.h"

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(CaseConversionTest, FoldsLettersAndLeavesEverythingElse) {
  const struct {
    const wchar_t* text;
    const wchar_t* lowered;
  } kCases[] = {
      {L"", L""},
      {L"C:\\Program Files\\Common Files", L"c:\\program files\\common files"},
      {L"already lower 123 $_\\/", L"already lower 123 $_\\/"},
      {L"\u00C4RGER \u00C9T\u00C9", L"\u00E4rger \u00E9t\u00E9"},
      {L"\u8F6F\u4EF6\\Files\\\u6587\u4EF6", L"\u8F6F\u4EF6\\files\\\u6587\u4EF6"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.lowered, WideToLower(c.text));
}

// The file system's rule: each code unit by its simple upper-case mapping,
// one for one; what has no such mapping stays.
TEST(CaseConversionTest, UpperCasesOneCodeUnitAtATime) {
  const struct {
    std::wstring_view text;
    std::wstring_view upper;
  } kCases[] = {
      {L"", L""},
      {L"C:\\Program Files\\Common Files", L"C:\\PROGRAM FILES\\COMMON FILES"},
      {L"\u00E4rger \u00E9t\u00E9", L"\u00C4RGER \u00C9T\u00C9"},
      {L"\u8F6F\u4EF6\\files", L"\u8F6F\u4EF6\\FILES"},
      // A dotted capital I and the Kelvin sign stay themselves: lower-casing
      // would make them "i" and "k".
      {L"F\u0130les", L"F\u0130LES"},
      {L"\u212Aey", L"\u212AEY"},
      {L"stra\u00DFe", L"STRA\u00DFE"},
      {std::wstring_view(L"a\0b", 3), std::wstring_view(L"A\0B", 3)},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.upper, WideToUpper(c.text));
  EXPECT_NE(WideToUpper(L"F\u0130les"), WideToUpper(L"Files"));
}

}  // namespace
}  // namespace base
