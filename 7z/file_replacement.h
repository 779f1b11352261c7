#ifndef SEVENZ_FILE_REPLACEMENT_H_
#define SEVENZ_FILE_REPLACEMENT_H_

#include <windows.h>

#include <string>

namespace _7z {

// Schedules |source| to replace |target| at the next reboot (the system's
// pending operations are saved in the run's rollback journal first). On
// success one more pending replacement is counted in the install-result
// report and setup property "NeedRestart" becomes "true"; S_OK. E_FAIL
// (logged) when the system refuses.
HRESULT ReplaceFileAtReboot(const std::wstring& source,
                            const std::wstring& target);

// Which file lies at the installed copy's place for the rest of the run.
enum class Placement {
  kNewFile,        // the new copy, in place now
  kInstalledFile,  // the installed copy: kept, or replaced only at reboot
};

// Settles an item written beside an installed executable or library
// (|new_file|, the installed copy |installed|): the new copy takes the
// installed one's place only when its file version is higher, at once when
// the installed file can be deleted or moved aside (kept aside for the
// rollback journal while it is active), else at the next reboot; otherwise
// the new copy is deleted and the installed one kept. |*placement| (when
// given) tells which of the two is there now. E_FAIL when not even a
// replacement at reboot can be scheduled.
HRESULT InstallIfNewerVersion(const std::wstring& new_file,
                              const std::wstring& installed,
                              Placement* placement = nullptr);

}  // namespace _7z

#endif  // SEVENZ_FILE_REPLACEMENT_H_
