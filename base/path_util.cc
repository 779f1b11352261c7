/*
 * Pure string helpers for Windows-style paths: both slash kinds count as separators, case is
 * folded through WideToUpper, and nothing touches the file system. Most functions first trim
 * separators using string views and then build a new wstring. The equality helpers convert both
 * sides to backslashes and upper case and drop trailing separators before comparing.
 */
#include "base/path_util.h"

#include <algorithm>

#include "base/case_conversion.h"

namespace base {

namespace {

std::wstring_view TrimTrailing(std::wstring_view s) {
  while (!s.empty() && IsPathSeparator(s.back())) s.remove_suffix(1);
  return s;
}

std::wstring_view TrimLeading(std::wstring_view s) {
  while (!s.empty() && IsPathSeparator(s.front())) s.remove_prefix(1);
  return s;
}

// The form in which PathsEqual compares.
std::wstring ComparablePath(std::wstring_view path) {
  // Example: "c:/Temp/" and "C:\TEMP" both become "C:\TEMP", so PathsEqual treats them as equal.
  return FoldPathCase(StripTrailingSeparators(WithBackslashes(path)));
}

bool IsDrivePath(std::wstring_view path) {
  return path.size() >= 2 && path[1] == L':';
}

}  // namespace

bool IsPathSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

std::wstring WithBackslashes(std::wstring_view path) {
  std::wstring text(path);
  std::replace(text.begin(), text.end(), L'/', L'\\');
  return text;
}

std::wstring StripTrailingSeparators(std::wstring_view path) {
  std::wstring_view trimmed = TrimTrailing(path);
  // A bare drive that had a trailing separator keeps exactly one: "C:/" becomes "C:\", while "C:"
  // with none stays "C:".
  const bool drive_root = trimmed.size() == 2 && trimmed[1] == L':' &&
                          path.size() > trimmed.size();
  if (drive_root) return std::wstring(trimmed) + L'\\';
  // A path made only of separators, such as "//", collapses to its first character instead of
  // becoming empty.
  if (trimmed.empty() && !path.empty()) return std::wstring(path.substr(0, 1));
  return std::wstring(trimmed);
}

std::wstring JoinPath(std::wstring_view base, std::wstring_view part) {
  const std::wstring_view head = TrimTrailing(base);
  const std::wstring_view tail = TrimTrailing(TrimLeading(part));
  // An empty or separator-only part returns the base with its trailing separators stripped, so
  // joining "a/" and "/" gives "a".
  if (tail.empty()) return StripTrailingSeparators(base);
  // When base consists only of separators, head is empty but base is not, so the result keeps a
  // leading backslash: joining "/" and "x" gives "\x".
  if (head.empty() && base.empty()) return std::wstring(tail);
  std::wstring joined(head);
  joined += L'\\';
  joined += tail;
  return joined;
}

std::wstring DirName(std::wstring_view path) {
  const std::wstring_view trimmed = TrimTrailing(path);
  // For "a/b/", the trim gives "a/b", last points at the slash, and the result is "a". A path with
  // no separator gives an empty string.
  const size_t last = trimmed.find_last_of(kPathSeparators);
  if (last == std::wstring_view::npos) return std::wstring();
  return StripTrailingSeparators(trimmed.substr(0, last + 1));
}

std::wstring BaseName(std::wstring_view path) {
  // Trailing separators are ignored, so "a/b/" gives "b", and a separator-only path gives an empty
  // string.
  const std::wstring_view trimmed = TrimTrailing(path);
  const size_t last = trimmed.find_last_of(kPathSeparators);
  return std::wstring(last == std::wstring_view::npos
                          ? trimmed
                          : trimmed.substr(last + 1));
}

bool IsRootPath(std::wstring_view path) {
  const std::wstring_view trimmed = TrimTrailing(path);
  if (trimmed.size() == 2 && trimmed[1] == L':') return true;
  if (trimmed.size() < 2 || !IsPathSeparator(trimmed[0]) ||
      !IsPathSeparator(trimmed[1])) {
    return false;
  }
  // "\\server\share": at most two names after the leading pair.
  int names = 0;
  bool in_name = false;
  for (wchar_t c : trimmed.substr(2)) {
    if (IsPathSeparator(c)) {
      in_name = false;
    } else if (!in_name) {
      in_name = true;
      ++names;
    }
  }
  return names <= 2;
}

bool ContainsNul(std::wstring_view path) {
  return path.find(L'\0') != std::wstring_view::npos;
}

std::wstring FoldPathCase(std::wstring_view text) { return WideToUpper(text); }

bool EqualsIgnoringPathCase(std::wstring_view a, std::wstring_view b) {
  return FoldPathCase(a) == FoldPathCase(b);
}

bool PathsEqual(std::wstring_view a, std::wstring_view b) {
  return ComparablePath(a) == ComparablePath(b);
}

bool IsPathInside(std::wstring_view path, std::wstring_view folder) {
  const std::wstring_view trimmed = TrimTrailing(folder);
  if (trimmed.empty()) return false;
  // The appended backslash keeps "C:\foobar" from counting as inside "C:\foo", and the strict size
  // check rules out the folder itself.
  const std::wstring prefix = FoldPathCase(WithBackslashes(trimmed)) + L'\\';
  const std::wstring text = FoldPathCase(WithBackslashes(path));
  return text.size() > prefix.size() && text.starts_with(prefix);
}

bool IsPathAtOrInside(std::wstring_view path, std::wstring_view folder) {
  if (folder.empty()) return false;
  return PathsEqual(path, folder) || IsPathInside(path, folder);
}

bool PathsEqualExceptDriveLetterCase(std::wstring_view a, std::wstring_view b) {
  if (IsDrivePath(a) && IsDrivePath(b)) {
    // Only the first character is compared without regard to case; everything from the colon on
    // must match exactly.
    return FoldPathCase(a.substr(0, 1)) == FoldPathCase(b.substr(0, 1)) &&
           a.substr(1) == b.substr(1);
  }
  return a == b;
}

}  // namespace base
