/*
 * Finds a free sibling name by splitting the path into stem and extension and trying "stem_N.ext".
 * It bisects over N rather than walking from 1, which is correct only while the taken indices run
 * from 1 without gaps.
 */
#include "7z/auto_name.h"

#include <cstdint>

#include "base/file_util.h"
#include "base/path_util.h"

namespace _7z {

namespace {

// Upper bound of the search; bisecting 1 .. 2^30 takes 30 existence tests, and the final check
// makes 31.
constexpr uint32_t kLastIndex = 1u << 30;

}  // namespace

bool MakeAutoName(const std::wstring& path, const PathExistsTest& exists,
                  std::wstring* auto_name) {
  const size_t separator = path.find_last_of(base::kPathSeparators);
  const size_t dot = path.rfind(L'.');
  // A dot counts only after the last separator: in "C:\v1.0\README" it lies in the folder name, so
  // the index goes at the end.
  const bool has_extension =
      dot != std::wstring::npos &&
      (separator == std::wstring::npos || dot > separator);
  const std::wstring base =
      (has_extension ? path.substr(0, dot) : path) + L"_";
  const std::wstring extension =
      has_extension ? path.substr(dot) : std::wstring();
  auto candidate = [&](uint32_t index) {
    return base + std::to_wstring(index) + extension;
  };

  uint32_t low = 1;
  uint32_t high = kLastIndex;
  // Invariant: every index below low is taken and high is free or the last candidate. With _1 to
  // _7 taken, the search ends with low = 8.
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (exists(candidate(middle)))
      low = middle + 1;
    else
      high = middle;
  }
  const std::wstring name = candidate(low);
  // Reached only when every index up to 2^30 is taken; *auto_name is then left unchanged.
  if (exists(name)) return false;
  *auto_name = name;
  return true;
}

bool MakeAutoName(const std::wstring& path, std::wstring* auto_name) {
  return MakeAutoName(path, &base::PathExists, auto_name);
}

}  // namespace _7z
