#ifndef UNINSTALLER_SELF_REMOVAL_WIN_H_
#define UNINSTALLER_SELF_REMOVAL_WIN_H_

#include <string>

namespace uninstaller {

class DeletionSchedule;

// Removes the running uninstaller |exe_path| and its folder, last of all.
// A running image cannot be deleted, so |schedule| deletes it at the next
// restart, then the folder when nothing but scheduled items is left in it
// (a user's own files keep it, and that is logged).
void RemoveSelf(const std::wstring& exe_path, DeletionSchedule* schedule);

}  // namespace uninstaller

#endif  // UNINSTALLER_SELF_REMOVAL_WIN_H_
