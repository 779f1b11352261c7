#ifndef SEVENZ_AUTO_NAME_H_
#define SEVENZ_AUTO_NAME_H_

#include <functional>
#include <string>

namespace _7z {

using PathExistsTest = std::function<bool(const std::wstring& path)>;

// A free name beside |path| for moving a file aside or writing a new copy
// next to it: "dir\name.ext" becomes "dir\name_N.ext" with the smallest N in
// 1 .. 2^30 for which |exists| is false. The extension is what follows the
// last "." after the last separator; without one the index goes at the end.
// The search bisects and so takes the names as used from _1 upwards without
// gaps (at most 31 existence tests). False when even the last candidate
// exists.
bool MakeAutoName(const std::wstring& path, const PathExistsTest& exists,
                  std::wstring* auto_name);

// The same against the file system.
bool MakeAutoName(const std::wstring& path, std::wstring* auto_name);

}  // namespace _7z

#endif  // SEVENZ_AUTO_NAME_H_
