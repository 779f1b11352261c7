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

// Whether |path| lies below |folder|: the folder, then a backslash, then at
// least one more character begin the path. Case is ignored (the shell's
// lower-casing) and '/' counts as '\'; trailing separators of |folder| do
// not matter, so "C:\" covers every path on C:. "C:\A" never covers
// "C:\AB\x.exe", nor "C:\A" itself. An empty folder covers nothing. Both
// paths are taken as given: make them absolute first where that matters.
bool IsPathInside(std::wstring_view path, std::wstring_view folder);

}  // namespace base

#endif  // BASE_PATH_UTIL_H_
