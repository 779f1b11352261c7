#ifndef BASE_CASE_CONVERSION_H_
#define BASE_CASE_CONVERSION_H_

#include <string>
#include <string_view>

namespace base {

// Lower-cases |text| the way the Windows shell does (CharLowerBuffW), for
// path comparisons that ignore case. Elsewhere the C.UTF-8 locale's
// towlower stands in; both agree on ASCII and leave CJK text unchanged.
std::wstring WideToLower(std::wstring_view text);

}  // namespace base

#endif  // BASE_CASE_CONVERSION_H_
