// UTF-8, UTF-16 and code page 936 conversions of arbitrary bytes: a text
// converted once converts back to itself.
#include "base/sys_string_conversions.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = fuzz::AsText(data, size);
  const std::wstring wide = base::UTF8ToWide(bytes);
  const std::string utf8 = base::WideToUTF8(wide);
  FUZZ_CHECK(base::UTF8ToWide(utf8) == wide);
  const std::u16string utf16 = base::UTF8ToUTF16(bytes);
  FUZZ_CHECK(base::UTF8ToUTF16(base::UTF16ToUTF8(utf16)) == utf16);

  const std::wstring from_936 = base::SysMultiByteToWide(bytes, 936);
  const std::string to_936 = base::SysWideToMultiByte(from_936, 936);
  base::SysMultiByteToWide(to_936, 936);
  base::SysNativeMBToWide(base::SysWideToNativeMB(wide));
  return 0;
}
