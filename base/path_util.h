#ifndef BASE_PATH_UTIL_H_
#define BASE_PATH_UTIL_H_

#include <string>
#include <string_view>

namespace base {

// Windows takes both '\' and '/' as a path separator; kPathSeparators is
// the pair for find_first_of and its kin.
inline constexpr wchar_t kPathSeparators[] = L"\\/";
bool IsPathSeparator(wchar_t c);

// |path| with every '/' turned into '\'.
std::wstring WithBackslashes(std::wstring_view path);

// Joins two path parts with exactly one backslash between them and no
// trailing separator ("C:\a\" + "\b\" -> "C:\a\b"). An empty part yields the
// other one unchanged apart from trailing separators, so a missing base
// folder produces a relative path rather than a rooted one.
std::wstring JoinPath(std::wstring_view base, std::wstring_view part);

// Removes trailing '\\' and '/' except the one of a drive root ("C:\").
std::wstring StripTrailingSeparators(std::wstring_view path);

// Whether |path| names a drive or a network share itself rather than a
// folder on it: "C:", "C:\", "\\server\share" and "\\server\share\"
// (either separator, any number of trailing ones). Never a place to
// install to or remove from: everything on the drive would be inside it.
bool IsRootPath(std::wstring_view path);

// Whether |path| holds a NUL. The system reads a path only up to its first
// NUL, so such a path names another place than the whole text says
// ("C:\Vela\..", NUL, "x" is "C:\"): refused wherever a path comes in.
bool ContainsNul(std::wstring_view path);

// The folder part of |path|, without the trailing separator.
std::wstring DirName(std::wstring_view path);

// The part after the last separator.
std::wstring BaseName(std::wstring_view path);

// How paths and file names compare. Nothing here touches the disk: both
// sides are taken as written ("." and ".." are names, relative paths stay
// relative), so make them absolute and plain first where that matters.

// The one case rule for paths and file names: |text| in the form in which
// two names that differ only in case are the same text, as the file system
// decides it: ordinal upper-casing (base/case_conversion.h WideToUpper), so
// "Program F\u0130les" is not "Program Files" although both lower-case
// alike. Every comparison below folds through it; a caller that compares
// many names against one may fold once itself. A folded text is for
// comparing only, never for showing or storing.
std::wstring FoldPathCase(std::wstring_view text);

// Whether |a| and |b| are the same name apart from case; nothing else is
// normalised ("a\" is not "a", "a/b" is not "a\b").
bool EqualsIgnoringPathCase(std::wstring_view a, std::wstring_view b);

// Whether |a| and |b| name the same file or folder: case is ignored, '/'
// counts as '\' and trailing separators do not count, except that a drive
// root keeps its own ("C:\" and "C:\\" are the same, "C:" is another
// path). Two empty paths are the same.
bool PathsEqual(std::wstring_view a, std::wstring_view b);

// Whether |path| lies below |folder|: the folder, then a backslash, then at
// least one more character begin the path. Case is ignored and '/' counts
// as '\'; trailing separators of |folder| do not matter, so "C:\" covers
// every path on C:. "C:\A" never covers "C:\AB\x.exe", nor "C:\A" itself.
// An empty folder covers nothing.
bool IsPathInside(std::wstring_view path, std::wstring_view folder);

// PathsEqual(path, folder) or IsPathInside(path, folder); an empty folder
// covers nothing.
bool IsPathAtOrInside(std::wstring_view path, std::wstring_view folder);

// Whether |a| and |b| are the same text except for the case of a leading
// drive letter ("c:\Vela" is "C:\Vela", "C:\vela" is not). The stricter
// rule for a path the setup compares with one it wrote or read back itself:
// the uninstall record's path, the previous installation folder against
// the chosen one (its firewall rules).
bool PathsEqualExceptDriveLetterCase(std::wstring_view a, std::wstring_view b);

}  // namespace base

#endif  // BASE_PATH_UTIL_H_
