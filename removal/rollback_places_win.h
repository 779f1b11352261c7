#ifndef REMOVAL_ROLLBACK_PLACES_WIN_H_
#define REMOVAL_ROLLBACK_PLACES_WIN_H_

#include <string>

#include "rollback/interrupted_runs_win.h"
#include "rollback/journal_reader.h"

namespace install {

// Where a setup run's rollback journal may act, from what this executable
// knows of the product (its files and registry documents) and the run's
// two installation folders:
// - files and folders: the folders the files document maps for either
//   installation folder (the installation folder itself, the maker's folder
//   below the roaming and local application data and Common Files, whole:
//   the permanent paths a removal must leave alone may still be put back),
//   the maker's start-menu folder, and the product's desktop and Quick
//   Launch links (and the sibling client's Quick Launch link);
// - registry: the keys of the registry document and their subkeys, and
//   the system's one list of pending file operations
//   (Session Manager's PendingFileRenameOperations value, nothing else of
//   that key);
// - modules: below either installation folder or the maker's folder in
//   Common Files; an "EXE" one started only with the install or uninstall
//   argument of the product's own registration document;
// - folders and keys a run creates may also be the parents of those
//   places (undoing their creation removes them only while empty).
rollback::Places ProductPlaces(const std::wstring& install_path,
                               const std::wstring& previous_path);

// The first thing the setup and the uninstaller do: plays back (or
// finishes committing) every journal an interrupted run left in the
// journal folder, with ProductPlaces of each run. Logged; nothing to
// answer: whatever could not be played stays for support.
rollback::InterruptedRuns RollBackInterruptedRuns();

}  // namespace install

#endif  // REMOVAL_ROLLBACK_PLACES_WIN_H_
