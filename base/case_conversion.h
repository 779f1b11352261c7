#ifndef BASE_CASE_CONVERSION_H_
#define BASE_CASE_CONVERSION_H_

#include <string>
#include <string_view>

namespace base {

// Lower-cases |text| the way the Windows shell does (CharLowerBuffW), for
// path comparisons that ignore case. Elsewhere the C.UTF-8 locale's
// towlower stands in; both agree on ASCII and leave CJK text unchanged.
std::wstring WideToLower(std::wstring_view text);

// Upper-cases |text| one code unit at a time by the simple (ordinal)
// mapping, the rule by which the file system takes two names for the same
// (LCMapStringW with the invariant locale and no linguistic casing).
// Elsewhere the C.UTF-8 locale's towupper stands in. Unlike lower-casing it
// keeps apart names the file system keeps apart: U+0130 stays itself, so
// "F\u0130les" is not "Files".
std::wstring WideToUpper(std::wstring_view text);

}  // namespace base

#endif  // BASE_CASE_CONVERSION_H_
