#ifndef UNINSTALLER_UNINSTALLER_WIN_H_
#define UNINSTALLER_UNINSTALLER_WIN_H_

#include <string>

#include "uninstall_record/uninstall_record_reader.h"
#include "uninstaller/uninstaller_options.h"

namespace uninstaller {

// Reads the uninstall record (setup::kRecordFileName) in |install_path|,
// the uninstaller's own folder. False, logged, when the folder is a drive
// root (never taken for an installation), or the record is missing or
// unreadable: then nothing may be removed.
bool ReadInstallationRecord(const std::wstring& install_path,
                            install::UninstallRecord* record);

// Undoes the installation in the folder of |exe_path| (the running
// uninstaller) from |record|, with the removal rules the setup uses for an
// earlier version: the modules are unregistered (each waited for), the
// record's registry values removed with the keys they leave empty, the
// record's files, the product's shortcuts and the empty recorded folders
// deleted, then the record itself, the uninstall entry and the product key
// (whole, by their names in the registry document this executable
// carries), and last the uninstaller and its folder (at the next restart
// when they cannot go now). Every row outside the product's folders or
// keys is refused and logged; every failure is logged and the rest goes on.
// Blocks for the unregistrations; call it without windows to keep alive.
void RemoveInstallation(const std::wstring& exe_path,
                        const install::UninstallRecord& record);

}  // namespace uninstaller

#endif  // UNINSTALLER_UNINSTALLER_WIN_H_
