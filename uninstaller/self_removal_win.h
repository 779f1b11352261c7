#ifndef UNINSTALLER_SELF_REMOVAL_WIN_H_
#define UNINSTALLER_SELF_REMOVAL_WIN_H_

#include <string>

namespace uninstaller {

// Removes the running uninstaller |exe_path| and its folder, last of all.
// A running image cannot be deleted, so what cannot go now is scheduled
// for deletion at the next restart (MoveFileExW with
// MOVEFILE_DELAY_UNTIL_REBOOT, which needs the administrator rights the
// uninstaller runs with): the file first, then the folder, so that the
// folder is empty when its turn comes. The folder is only touched when
// nothing but the uninstaller is left in it (a user's own files keep it).
// Every failure is logged with its Win32 error; false when anything that
// should have gone is neither gone nor scheduled.
bool RemoveSelf(const std::wstring& exe_path);

}  // namespace uninstaller

#endif  // UNINSTALLER_SELF_REMOVAL_WIN_H_
