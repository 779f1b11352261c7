/*
 * Windows case mapping. Lower-casing goes through CharLowerBuffW in place. Upper-casing goes
 * through LCMapStringW with the invariant locale, falling back to ASCII-only upper-casing when the
 * call does not return the full length.
 */
#include "base/case_conversion.h"

#include <windows.h>

namespace base {

std::wstring WideToLower(std::wstring_view text) {
  std::wstring lowered(text);
  // An empty string skips the call and is returned as is.
  if (!lowered.empty())
    ::CharLowerBuffW(lowered.data(), static_cast<DWORD>(lowered.size()));
  return lowered;
}

std::wstring WideToUpper(std::wstring_view text) {
  std::wstring upper(text.size(), L'\0');
  if (text.empty()) return upper;
  // Upper-casing maps one code unit to one, so the length stays.
  const int length = static_cast<int>(text.size());
  // Any return other than length, including 0 on failure, switches to ASCII-only upper-casing of
  // the input.
  if (::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), length,
                     upper.data(), length) != length) {
    upper.assign(text);
    for (wchar_t& c : upper) {
      if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  return upper;
}

}  // namespace base
