/*
 * Converts between UTF-8, UTF-16 and the platform's wchar_t strings by decoding one code point at
 * a time and re-encoding it. Each decoder advances an index past what it read and returns U+FFFD
 * for malformed input instead of failing, so every loop always progresses. The public functions
 * pick the template instantiation, or, for a 32-bit wchar_t, store code points directly.
 */
#include "base/utf_string_conversions.h"

#include <cstdint>

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one code point at |*i|, advancing past it.
char32_t DecodeUTF8(std::string_view s, size_t* i) {
  // Reads through uint8_t so bytes of 0x80 and above are not sign-extended on platforms where char
  // is signed.
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(*i);
  ++*i;
  if (lead < 0x80) return lead;
  int extra;
  char32_t c;
  char32_t min;
  // The lead byte fixes the sequence length and its payload bits; for example, E2 82 AC gives c =
  // 0x2, then 0x82, then 0x20AC.
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, min = 0x10000;
  } else {
    // A stray continuation byte or a lead of 0xF8 or more yields the replacement after consuming
    // just that one byte.
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    // A missing or wrong continuation byte is not consumed, so the next call decodes it on its
    // own.
    if (*i >= s.size() || (byte(*i) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (byte(*i) & 0x3F);
    ++*i;
  }
  // The minimum rejects overlong forms, such as C0 80 for zero, and the checks also reject values
  // above U+10FFFF and surrogates.
  if (c < min || c > 0x10FFFF || IsSurrogate(c)) return kReplacement;
  return c;
}

void AppendUTF8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

template <class Char>
void AppendUTF16(char32_t c, std::basic_string<Char>* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<Char>(c));
  } else {
    // Example: U+1F600 minus 0x10000 is 0xF600, giving the high unit 0xD83D and the low unit
    // 0xDE00.
    c -= 0x10000;
    out->push_back(static_cast<Char>(0xD800 + (c >> 10)));
    out->push_back(static_cast<Char>(0xDC00 + (c & 0x3FF)));
  }
}

template <class Char>
char32_t DecodeUTF16(std::basic_string_view<Char> s, size_t* i) {
  const char32_t c = static_cast<uint16_t>(s[(*i)++]);
  if (c < 0xD800 || c > 0xDFFF) return c;
  // A low surrogate with no high one before it, or a high one at the very end, yields the
  // replacement.
  if (c >= 0xDC00 || *i >= s.size()) return kReplacement;
  const char32_t low = static_cast<uint16_t>(s[*i]);
  // An unpaired high surrogate is replaced and the unit after it is left unconsumed, to be decoded
  // next.
  if (low < 0xDC00 || low > 0xDFFF) return kReplacement;
  ++*i;
  return 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
}

template <class Char>
std::basic_string<Char> UTF8ToUTF16Impl(std::string_view utf8) {
  std::basic_string<Char> out;
  // Reserves an upper bound: each input byte produces at most one UTF-16 unit.
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) AppendUTF16(DecodeUTF8(utf8, &i), &out);
  return out;
}

template <class Char>
std::string UTF16ToUTF8Impl(std::basic_string_view<Char> utf16) {
  std::string out;
  // Only a guess; a BMP unit can take three bytes, so the string may still grow.
  out.reserve(utf16.size() * 3 / 2);
  for (size_t i = 0; i < utf16.size();) AppendUTF8(DecodeUTF16(utf16, &i), &out);
  return out;
}

}  // namespace

std::u16string UTF8ToUTF16(std::string_view utf8) {
  return UTF8ToUTF16Impl<char16_t>(utf8);
}

std::string UTF16ToUTF8(std::u16string_view utf16) {
  return UTF16ToUTF8Impl<char16_t>(utf16);
}

std::wstring UTF8ToWide(std::string_view utf8) {
  if constexpr (sizeof(wchar_t) == 2) {
    return UTF8ToUTF16Impl<wchar_t>(utf8);
  } else {
    std::wstring out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();)
      out.push_back(static_cast<wchar_t>(DecodeUTF8(utf8, &i)));
    return out;
  }
}

std::string WideToUTF8(std::wstring_view wide) {
  if constexpr (sizeof(wchar_t) == 2) {
    return UTF16ToUTF8Impl<wchar_t>(wide);
  } else {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
      const char32_t c = static_cast<char32_t>(w);
      // With a signed wchar_t a negative value becomes a huge char32_t and is replaced, like
      // values above U+10FFFF and surrogates.
      AppendUTF8(c > 0x10FFFF || IsSurrogate(c) ? kReplacement : c, &out);
    }
    return out;
  }
}

std::wstring ASCIIToWide(std::string_view ascii) {
  // Widens each char to one wchar_t with no decoding at all.
  return std::wstring(ascii.begin(), ascii.end());
}

}  // namespace base
