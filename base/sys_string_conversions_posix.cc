/*
 * Implements the code-page conversions on top of iconv, naming code page N "CPN" and 65001
 * "UTF-8", with GBK as the native page. Wide text goes through UTF-8 to 4-byte code units before
 * converting, and byte text converts to UTF-8 and then to wide. Convert fills 256-byte output
 * chunks and writes a fallback for each spot iconv rejects.
 */
#include "base/sys_string_conversions.h"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "base/utf_string_conversions.h"

namespace base {

namespace {

std::string IconvName(uint32_t code_page) {
  return code_page == 65001 ? "UTF-8" : "CP" + std::to_string(code_page);
}

// Converts with iconv, putting |fallback| in place of anything the target
// cannot express and skipping one input byte on malformed input.
std::string Convert(std::string_view in, const std::string& from,
                    const std::string& to, std::string_view fallback,
                    size_t input_unit) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  std::string out;
  char buffer[256];
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  while (src_left > 0) {
    char* dst = buffer;
    size_t dst_left = sizeof(buffer);
    const size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
    out.append(buffer, sizeof(buffer) - dst_left);
    // E2BIG only means the chunk is full, so the loop appends it and goes on. EILSEQ skips one
    // input unit (4 bytes from UTF-32, 1 from byte text). Any other error, such as a sequence cut
    // off at the end, drops the rest of the input after one fallback.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      out.append(fallback);
      const size_t skip = errno == EILSEQ ? input_unit : src_left;
      src += skip < src_left ? skip : src_left;
      src_left -= skip < src_left ? skip : src_left;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string SysWideToMultiByte(std::wstring_view wide, uint32_t code_page) {
  const std::string utf8 = WideToUTF8(wide);
  std::string utf32;
  for (wchar_t c : UTF8ToWide(utf8)) {
    const char32_t cp = static_cast<char32_t>(c);
    utf32.append(reinterpret_cast<const char*>(&cp), sizeof(cp));
  }
  return Convert(utf32, "UTF-32LE", IconvName(code_page), "?", 4);
}

std::wstring SysMultiByteToWide(std::string_view mb, uint32_t code_page) {
  return UTF8ToWide(
      Convert(mb, IconvName(code_page), "UTF-8", "\xEF\xBF\xBD", 1));
}

std::string SysWideToNativeMB(std::wstring_view wide) {
  return SysWideToMultiByte(wide, kCodePageGBK);
}

std::wstring SysNativeMBToWide(std::string_view native_mb) {
  return SysMultiByteToWide(native_mb, kCodePageGBK);
}

}  // namespace base
