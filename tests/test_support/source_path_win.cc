#include "base/utf_string_conversions.h"
#include "tests/test_support/source_path.h"

namespace test {

// Wine maps drive Z: to the Unix root, where the source tree lives.
std::wstring SourcePath(const std::string& relative) {
  std::wstring path =
      L"Z:" + base::UTF8ToWide(std::string(ORVANE_SOURCE_DIR) + "/" + relative);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

}  // namespace test
