// Archive item names made safe: whatever the name, what is left is a
// relative path of plain names that cannot leave the folder it is joined to.
#include "7z/item_path.h"
#include "base/utf_string_conversions.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring item = base::UTF8ToWide(fuzz::AsText(data, size));
  std::wstring corrected;
  if (!_7z::CorrectItemPath(item, &corrected)) return 0;
  FUZZ_CHECK(!corrected.empty());
  size_t start = 0;
  while (start <= corrected.size()) {
    size_t end = corrected.find(L'\\', start);
    if (end == std::wstring::npos) end = corrected.size();
    const std::wstring_view part(corrected.data() + start, end - start);
    FUZZ_CHECK(!part.empty() && part != L"." && part != L"..");
    FUZZ_CHECK(part.find_first_of(L"/:*?\"<>|") == std::wstring_view::npos);
    FUZZ_CHECK(part.back() != L'.' && part.back() != L' ');
    FUZZ_CHECK(_7z::CorrectPathPart(part) == part);
    start = end + 1;
  }
  return 0;
}
