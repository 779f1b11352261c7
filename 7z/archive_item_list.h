#ifndef SEVENZ_ARCHIVE_ITEM_LIST_H_
#define SEVENZ_ARCHIVE_ITEM_LIST_H_

#include <windows.h>

#include <string>
#include <vector>

namespace _7z {

// The paths of the file items (not the folders) of the 7z archive in
// |resource| of |module|, in archive order, as stored ("Files\Bin\x.dll").
// Reads the archive's headers only. False, with the reason logged, when the
// archive cannot be opened or an item's path cannot be read.
bool ListArchiveFiles(HMODULE module, HRSRC resource,
                      std::vector<std::wstring>* paths);

}  // namespace _7z

#endif  // SEVENZ_ARCHIVE_ITEM_LIST_H_
