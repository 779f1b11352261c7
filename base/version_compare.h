#ifndef BASE_VERSION_COMPARE_H_
#define BASE_VERSION_COMPARE_H_

#include <string_view>

namespace base {

// Compares two dotted version strings component by component from the
// left. A component's value is the decimal number of its leading digits
// (none: 0) and a missing component counts as 0, so "1.2" equals "1.2.0.0"
// and "1.2a" equals "1.2". Returns a negative number, 0 or a positive
// number as |left| is lower than, equal to or higher than |right|. Values
// too large for 64 bits saturate instead of wrapping.
int CompareVersion(std::wstring_view left, std::wstring_view right);

}  // namespace base

#endif  // BASE_VERSION_COMPARE_H_
