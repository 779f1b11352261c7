#ifndef BASE_SYS_STRING_CONVERSIONS_H_
#define BASE_SYS_STRING_CONVERSIONS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// Code page 936 (simplified Chinese GBK): the ANSI code page of the
// machines this setup targets, and the encoding of some of its byte texts.
constexpr uint32_t kCodePageGBK = 936;

// Conversions between wide strings and a multi-byte code page. Characters
// the code page cannot express become its default character ('?').
std::string SysWideToMultiByte(std::wstring_view wide, uint32_t code_page);
std::wstring SysMultiByteToWide(std::string_view mb, uint32_t code_page);

// The system's ANSI code page. Elsewhere than Windows this is GBK, so the
// portable tests see what a machine of the target locale sees.
std::string SysWideToNativeMB(std::wstring_view wide);
std::wstring SysNativeMBToWide(std::string_view native_mb);

}  // namespace base

#endif  // BASE_SYS_STRING_CONVERSIONS_H_
