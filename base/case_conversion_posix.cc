#include "base/case_conversion.h"

#include <locale.h>
#include <wctype.h>

namespace base {

namespace {

// A private C.UTF-8 locale gives towlower and towupper their Unicode table
// without touching the process locale.
class ScopedUtf8Locale {
 public:
  ScopedUtf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
  ~ScopedUtf8Locale() {
    if (locale_) freelocale(locale_);
  }
  ScopedUtf8Locale(const ScopedUtf8Locale&) = delete;
  ScopedUtf8Locale& operator=(const ScopedUtf8Locale&) = delete;

  locale_t get() const { return locale_; }

 private:
  locale_t locale_;
};

}  // namespace

std::wstring WideToLower(std::wstring_view text) {
  std::wstring lowered(text);
  const ScopedUtf8Locale locale;
  for (wchar_t& c : lowered) {
    if (locale.get()) {
      c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale.get()));
    } else if (c >= L'A' && c <= L'Z') {
      // Without the locale only ASCII letters are folded.
      c = static_cast<wchar_t>(c - L'A' + L'a');
    }
  }
  return lowered;
}

std::wstring WideToUpper(std::wstring_view text) {
  std::wstring upper(text);
  const ScopedUtf8Locale locale;
  for (wchar_t& c : upper) {
    if (locale.get()) {
      c = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(c), locale.get()));
    } else if (c >= L'a' && c <= L'z') {
      c = static_cast<wchar_t>(c - L'a' + L'A');
    }
  }
  return upper;
}

}  // namespace base
