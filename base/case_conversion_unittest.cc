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

}  // namespace
}  // namespace base
