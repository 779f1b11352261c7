#ifndef BASE_PATH_UTIL_H_
#define BASE_PATH_UTIL_H_

#include <string>
#include <string_view>

namespace base {

// Joins two path parts with exactly one backslash between them and no
// trailing separator ("C:\a\" + "\b\" -> "C:\a\b"). An empty part yields the
// other one unchanged apart from trailing separators, so a missing base
// folder produces a relative path rather than a rooted one.
std::wstring JoinPath(std::wstring_view base, std::wstring_view part);

// Removes trailing '\\' and '/' except the one of a drive root ("C:\").
std::wstring StripTrailingSeparators(std::wstring_view path);

// The folder part of |path|, without the trailing separator.
std::wstring DirName(std::wstring_view path);

// The part after the last separator.
std::wstring BaseName(std::wstring_view path);

}  // namespace base

#endif  // BASE_PATH_UTIL_H_
