/*
 * Implements the code-page conversions with WideCharToMultiByte and MultiByteToWideChar, each in
 * two passes: a sizing call with no buffer, then a call that fills a string of exactly that size.
 * Lengths are passed explicitly, so no terminating NUL is added and embedded NULs are kept.
 */
#include "base/sys_string_conversions.h"

#include <windows.h>

namespace base {

std::string SysWideToMultiByte(std::wstring_view wide, uint32_t code_page) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int needed = ::WideCharToMultiByte(code_page, 0, wide.data(), size,
                                           nullptr, 0, nullptr, nullptr);
  // A non-positive size means the call failed; the result is empty, as for empty input.
  if (needed <= 0) return std::string();
  std::string out(static_cast<size_t>(needed), '\0');
  ::WideCharToMultiByte(code_page, 0, wide.data(), size, out.data(), needed,
                        nullptr, nullptr);
  return out;
}

std::wstring SysMultiByteToWide(std::string_view mb, uint32_t code_page) {
  if (mb.empty()) return std::wstring();
  const int size = static_cast<int>(mb.size());
  const int needed =
      ::MultiByteToWideChar(code_page, 0, mb.data(), size, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(needed), L'\0');
  ::MultiByteToWideChar(code_page, 0, mb.data(), size, out.data(), needed);
  return out;
}

std::string SysWideToNativeMB(std::wstring_view wide) {
  return SysWideToMultiByte(wide, CP_ACP);
}

std::wstring SysNativeMBToWide(std::string_view native_mb) {
  return SysMultiByteToWide(native_mb, CP_ACP);
}

}  // namespace base
