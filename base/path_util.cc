#include "base/path_util.h"

#include <algorithm>

#include "base/case_conversion.h"

namespace base {

namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring_view TrimTrailing(std::wstring_view s) {
  while (!s.empty() && IsSeparator(s.back())) s.remove_suffix(1);
  return s;
}

std::wstring_view TrimLeading(std::wstring_view s) {
  while (!s.empty() && IsSeparator(s.front())) s.remove_prefix(1);
  return s;
}

}  // namespace

std::wstring StripTrailingSeparators(std::wstring_view path) {
  std::wstring_view trimmed = TrimTrailing(path);
  const bool drive_root = trimmed.size() == 2 && trimmed[1] == L':' &&
                          path.size() > trimmed.size();
  if (drive_root) return std::wstring(trimmed) + L'\\';
  if (trimmed.empty() && !path.empty()) return std::wstring(path.substr(0, 1));
  return std::wstring(trimmed);
}

std::wstring JoinPath(std::wstring_view base, std::wstring_view part) {
  const std::wstring_view head = TrimTrailing(base);
  const std::wstring_view tail = TrimTrailing(TrimLeading(part));
  if (tail.empty()) return StripTrailingSeparators(base);
  if (head.empty() && base.empty()) return std::wstring(tail);
  std::wstring joined(head);
  joined += L'\\';
  joined += tail;
  return joined;
}

std::wstring DirName(std::wstring_view path) {
  const std::wstring_view trimmed = TrimTrailing(path);
  const size_t last = trimmed.find_last_of(L"\\/");
  if (last == std::wstring_view::npos) return std::wstring();
  return StripTrailingSeparators(trimmed.substr(0, last + 1));
}

std::wstring BaseName(std::wstring_view path) {
  const std::wstring_view trimmed = TrimTrailing(path);
  const size_t last = trimmed.find_last_of(L"\\/");
  return std::wstring(last == std::wstring_view::npos
                          ? trimmed
                          : trimmed.substr(last + 1));
}

bool IsPathInside(std::wstring_view path, std::wstring_view folder) {
  const std::wstring_view trimmed = TrimTrailing(folder);
  if (trimmed.empty()) return false;
  std::wstring prefix = WideToLower(trimmed);
  std::wstring text = WideToLower(path);
  std::replace(prefix.begin(), prefix.end(), L'/', L'\\');
  std::replace(text.begin(), text.end(), L'/', L'\\');
  prefix += L'\\';
  return text.size() > prefix.size() && text.starts_with(prefix);
}

}  // namespace base
