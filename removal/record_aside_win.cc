/*
 * Moves a previous version's recorded files aside through a rollback journal, finds recorded data
 * files the user changed, and lists folders for the planner. MoveRecordedFilesAside builds a plan
 * with PlanAside. Its |may_move| refuses the installation folder itself and otherwise applies
 * MayRemovePath. The whole folders and single files go to the journal in one RemoveAll call. The
 * leftover recorded folders are then checked again and handed on for removal if empty.
 */
#include "removal/record_aside_win.h"

#include <windows.h>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/sha256_file_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"

namespace install {

void MoveRecordedFilesAside(const UninstallRecord& record,
                            const std::wstring& install_folder,
                            const std::vector<std::wstring>& extra_files,
                            const std::vector<std::wstring>& kept,
                            const PathScope& scope, rollback::Journal* journal,
                            const RemovalProgress& progress,
                            const AttributeReader& attributes) {
  const auto may_move = [&](const std::wstring& path) {
    if (!install_folder.empty() && base::EqualsIgnoringPathCase(
                                       base::StripTrailingSeparators(path),
                                       base::StripTrailingSeparators(install_folder)))
      return false;
    return MayRemovePath("file", path, scope, attributes);
  };
  const AsidePlan plan =
      PlanAside(record.files, record.dirs, extra_files, kept, may_move, &ListFolder);
  LOG(INFO) << "moving the previous version aside: " << plan.folders.size()
            << " whole folder(s), " << plan.files.size() << " file(s)";
  // Folders come first, then files; moved[i] answers for paths[i].
  std::vector<std::wstring> paths = plan.folders;
  paths.insert(paths.end(), plan.files.begin(), plan.files.end());
  const std::vector<bool> moved = journal->RemoveAll(
      paths, [&](size_t index, size_t count) {
        if (progress) progress(static_cast<uint32_t>(index), static_cast<uint32_t>(count));
      });
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!moved[i]) LOG(WARNING) << base::WideToUTF8(paths[i]) << " could not be moved aside and stays";
  }
  std::vector<std::wstring> empty_folders;
  for (const std::wstring& folder : plan.empty_folders) {
    // The planner never asked |may_move| about these folders, so they pass the scope and link
    // checks here under the "folder" label.
    if (MayRemovePath("folder", folder, scope, attributes)) empty_folders.push_back(folder);
  }
  journal->RemoveEmptyFolders(empty_folders);
}

std::vector<RecordFileDigest> ChangedDataFiles(
    const UninstallRecord& record, const std::vector<std::wstring>& program_folders) {
  std::vector<RecordFileDigest> changed;
  for (const RecordFileDigest& row : record.digests) {
    bool program_file = false;
    for (const std::wstring& folder : program_folders)
      program_file |= !folder.empty() && base::IsPathAtOrInside(row.path, folder);
    if (program_file) continue;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A file that is gone, or a path that is now a directory, is skipped rather than reported as
    // changed.
    if (!::GetFileAttributesExW(row.path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      continue;
    }
    // Sizes are compared first: a 10-byte file whose row says 12 differs without being hashed.
    const uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    bool differs = size != row.size;
    if (!differs) {
      const std::optional<base::FileSha256> read = base::Sha256OfFile(row.path);
      // Unreadable: cannot tell, so the removal goes on as before.
      if (!read) continue;
      differs = base::Sha256ToHex(read->digest) != row.sha256;
    }
    if (differs) changed.push_back(row);
  }
  return changed;
}

bool ListFolder(const std::wstring& folder, std::vector<ListedEntry>* entries) {
  entries->clear();
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &found);
  // Also fails for a folder that does not exist; the planner then treats it as unclean.
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring name = found.cFileName;
    // Without this, every folder would seem to hold unrecorded subfolders and none could move
    // whole.
    if (name == L"." || name == L"..") continue;
    ListedEntry entry;
    entry.name = name;
    entry.folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Any reparse point is flagged as a link, directory or not, so Walk neither enters it nor
    // counts it as recorded.
    entry.link = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    entries->push_back(std::move(entry));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return true;
}

}  // namespace install
