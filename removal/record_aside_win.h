#ifndef REMOVAL_RECORD_ASIDE_WIN_H_
#define REMOVAL_RECORD_ASIDE_WIN_H_

#include <string>
#include <vector>

#include "removal/aside_plan.h"
#include "removal/record_removal_win.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace rollback {
class Journal;
}

namespace install {

// The removal of a previous version's files in an upgrade that keeps a
// rollback journal: what DeleteRecordedFiles and RemoveRecordedDirectories
// would delete is moved aside by |journal| (whole folders where they hold
// only what the record lists, aside_plan.h), so that it can come back.
// The same scope and link checks refuse the same rows. |extra_files| go
// with the recorded files (the record itself); |kept| stay in place.
// |progress| follows the moves. Recorded folders that are left empty are
// removed (journaled). |install_folder| (the previous installation folder)
// is never moved whole, only what it holds: a folder with a file in use
// somewhere inside cannot be renamed on Windows, and then nothing of it
// would go, while its own files in use keep the removal's rules.
void MoveRecordedFilesAside(const UninstallRecord& record,
                            const std::wstring& install_folder,
                            const std::vector<std::wstring>& extra_files,
                            const std::vector<std::wstring>& kept,
                            const PathScope& scope, rollback::Journal* journal,
                            const RemovalProgress& progress,
                            const AttributeReader& attributes = ReadFileAttributes);

// The recorded data files the user changed since they were installed:
// files the record gives a size and SHA-256 for, outside the
// |program_folders| (the previous installation folder, the common files
// folder), whose content now differs. A file that is gone, or a row
// without a digest (a record of an earlier build), is not "changed": the
// removal treats it as before. Each comes with its row (the digest of the
// copy that was installed, which the new record keeps for the next
// upgrade).
std::vector<RecordFileDigest> ChangedDataFiles(
    const UninstallRecord& record, const std::vector<std::wstring>& program_folders);

// Lists |folder| without entering links (the FolderLister of aside_plan.h).
bool ListFolder(const std::wstring& folder, std::vector<ListedEntry>* entries);

}  // namespace install

#endif  // REMOVAL_RECORD_ASIDE_WIN_H_
