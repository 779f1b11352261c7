#ifndef BASE_UTF_STRING_CONVERSIONS_H_
#define BASE_UTF_STRING_CONVERSIONS_H_

#include <string>
#include <string_view>

namespace base {

// Lossy in one direction only: malformed input (bad UTF-8 sequences, lone
// surrogates) becomes U+FFFD rather than failing, because these strings end
// up in logs and window texts where a visible marker beats nothing.
std::u16string UTF8ToUTF16(std::string_view utf8);
std::string UTF16ToUTF8(std::u16string_view utf16);

// std::wstring is UTF-16 on Windows and UTF-32 elsewhere; these follow the
// platform's width so the same code works on both.
std::wstring UTF8ToWide(std::string_view utf8);
std::string WideToUTF8(std::wstring_view wide);

std::wstring ASCIIToWide(std::string_view ascii);

}  // namespace base

#endif  // BASE_UTF_STRING_CONVERSIONS_H_
