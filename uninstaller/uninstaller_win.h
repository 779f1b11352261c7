#ifndef UNINSTALLER_UNINSTALLER_WIN_H_
#define UNINSTALLER_UNINSTALLER_WIN_H_

#include <string>

#include "uninstall_record/uninstall_record_reader.h"
#include "uninstaller/progress_window_win.h"
#include "uninstaller/uninstaller_options.h"

namespace firewall {
class FirewallPolicy;
}

namespace uninstaller {

// Reads the uninstall record (setup::kRecordFileName) in |install_path|,
// the uninstaller's own folder, or, when there is none, makes it from the
// file list and documents this executable carries (payload_record_win.h),
// which only the registered installation gets. False, logged, when the
// folder is a drive root (never taken for an installation), or neither
// gives a record: then nothing may be removed.
bool ReadInstallationRecord(const std::wstring& install_path,
                            install::UninstallRecord* record);

// What a removal came to.
struct RemovalOutcome {
  // Everything was removed or is scheduled for removal at the next
  // restart; false: see kExitIncomplete.
  bool complete = false;
  // Files of the product (beyond the uninstaller itself and the folders
  // that held it) were in use and go at the next restart.
  bool restart_needed = false;
};

// Undoes the installation in the folder of |exe_path| (the running
// uninstaller) from |record|, with the removal rules the setup uses for an
// earlier version: the modules are unregistered (each waited for), the
// record's registry values removed with the keys they leave empty, the
// record's files, the product's shortcuts and the empty recorded folders
// deleted, and what the setup left outside the rows (the autostart value,
// the firewall exceptions through |firewall|, the setup's temp folder with
// the record's backups); a file in use goes at the next restart. Only when
// nothing failed outright: the record itself, the uninstall entry and the
// product key (whole, by their names in the registry document this
// executable carries), the keys and folders the setup created above its
// own, and last the uninstaller and its folder (at the next restart).
// Every row outside the product's folders or keys is refused and logged;
// every failure is logged and the rest goes on. |progress| (may be empty)
// hears of every step. Blocks for the unregistrations: call it off the
// thread that keeps windows alive.
RemovalOutcome RemoveInstallation(const std::wstring& exe_path,
                                  const install::UninstallRecord& record,
                                  firewall::FirewallPolicy* firewall,
                                  const ProgressCallback& progress);

}  // namespace uninstaller

#endif  // UNINSTALLER_UNINSTALLER_WIN_H_
