#include "base/case_conversion.h"

#include <locale.h>
#include <wctype.h>

namespace base {

namespace {

// The process locale is left alone; a private C.UTF-8 locale gives
// towlower its Unicode table. Without it only ASCII letters are folded.
locale_t Utf8Locale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  return locale;
}

}  // namespace

std::wstring WideToLower(std::wstring_view text) {
  std::wstring lowered(text);
  const locale_t locale = Utf8Locale();
  for (wchar_t& c : lowered) {
    if (locale) {
      c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale));
    } else if (c >= L'A' && c <= L'Z') {
      c = static_cast<wchar_t>(c - L'A' + L'a');
    }
  }
  return lowered;
}

}  // namespace base
