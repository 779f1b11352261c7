#ifndef SEVENZ_LIBRARY_UPDATE_WIN_H_
#define SEVENZ_LIBRARY_UPDATE_WIN_H_

#include <string>
#include <vector>

namespace install {

// Copies the libraries |names| from |from_dir| to |to_dir|, all or none:
// when one is missing in |from_dir| nothing is copied (false). A library
// missing in |to_dir| is copied; an existing one is replaced only by a
// strictly newer fixed file version (no version counts as 0.0.0.0), and a
// failed replacement is logged with its Win32 error. A library that is not
// what this run extracted in |from_dir| (util/extracted_files) is not
// copied (logged).
bool CopyNewerLibraries(const std::wstring& from_dir, const std::wstring& to_dir,
                        const std::vector<std::wstring>& names);

}  // namespace install

#endif  // SEVENZ_LIBRARY_UPDATE_WIN_H_
