#ifndef UNINSTALL_DELETE_FILES_H_
#define UNINSTALL_DELETE_FILES_H_

#include "task/task_base.h"

namespace uninstall {

// Removes the previous installation ("PreviousInstallPath", when
// "PreviousInstallType" is "NewSetup") from its uninstall record: the
// record in that folder, else the backup below the setup temp folder of
// the version the product key names. In order: unregisters the recorded
// modules, removes the recorded registry values and the keys left empty,
// the old desktop and quick-launch shortcuts the new installation will not
// recreate, the sibling client's "rdo.cache", the recorded files (progress
// stage 7) and the empty recorded folders, and last the record itself when
// it was the installation folder's (a run cut short leaves it for the
// next).
//
// While the run's rollback journal is active (rollback/journal_win.h,
// started by UninstallTask) nothing is deleted: files and folders are moved
// aside (whole folders where they hold only recorded items), values and
// keys saved and unregistrations journaled first, so that a run that does
// not complete puts all of it back. A recorded data file (outside the old
// installation folder and Common Files) whose content differs from the
// size and SHA-256 its row gives was changed by the user: it stays, and
// the extraction writes the new copy beside it.
//
// The record is outside input: only rows inside what this product installs
// are acted on (install/removal_policy.h); everything else is refused with
// a WARNING line and the removal goes on. Writes no result. Runs on the
// "File" thread; blocks while each unregistration runs.
class DeleteFiles : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace uninstall

#endif  // UNINSTALL_DELETE_FILES_H_
