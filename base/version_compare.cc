#include "base/version_compare.h"

#include <cstdint>
#include <limits>

namespace base {

namespace {

// The value of the component starting at |*at|; moves |*at| past it and
// its dot.
uint64_t NextComponent(std::wstring_view text, size_t* at) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  uint64_t value = 0;
  size_t i = *at;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') {
    const uint64_t digit = static_cast<uint64_t>(text[i] - L'0');
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    ++i;
  }
  while (i < text.size() && text[i] != L'.') ++i;
  *at = i < text.size() ? i + 1 : i;
  return value;
}

}  // namespace

int CompareVersion(std::wstring_view left, std::wstring_view right) {
  size_t l = 0;
  size_t r = 0;
  while (l < left.size() || r < right.size()) {
    const uint64_t a = NextComponent(left, &l);
    const uint64_t b = NextComponent(right, &r);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

}  // namespace base
