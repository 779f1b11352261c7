/*
 * Deletes files and empty folders at once, or, when that fails, registers them for deletion at the
 * next restart. RemoveFile and RemoveFolder try the immediate delete, treat a missing path as
 * already gone, and pass anything else to Schedule, which appends the path to scheduled_ or sets
 * failed_. HoldsOnlyScheduled reads scheduled_, so a folder is scheduled only after everything
 * directly inside it has been, which needs the deepest items removed first.
 */
#include "uninstaller/deletion_schedule_win.h"

#include <windows.h>

#include <algorithm>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// A path that is already missing counts as removed, so running the removal twice is not a failure.
bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

DeletionSchedule::Outcome DeletionSchedule::RemoveFile(const std::wstring& path) {
  if (::DeleteFileW(path.c_str())) return Outcome::kGone;
  DWORD error = ::GetLastError();
  if (IsMissing(error)) return Outcome::kGone;
  // Access denied can come from the read-only attribute: it is cleared and the delete tried once
  // more. When the attributes can't be read or cleared, or the file is not read-only, the first
  // error goes on to Schedule.
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        ::SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      if (::DeleteFileW(path.c_str())) return Outcome::kGone;
      // The retry's error replaces the first one, so the log names the latest cause.
      error = ::GetLastError();
    }
  }
  return Schedule(path, error);
}

DeletionSchedule::Outcome DeletionSchedule::RemoveFolder(const std::wstring& path) {
  if (::RemoveDirectoryW(path.c_str())) return Outcome::kGone;
  const DWORD error = ::GetLastError();
  if (IsMissing(error)) return Outcome::kGone;
  // Only the folder's direct entries are checked, so a subfolder must already be in scheduled_. A
  // folder whose listing fails counts as holding something unknown and is kept.
  if (!HoldsOnlyScheduled(path)) return Outcome::kKept;
  return Schedule(path, error);
}

DeletionSchedule::Outcome DeletionSchedule::Schedule(const std::wstring& path,
                                                     unsigned long error) {
  // A null target makes MoveFileExW record a delete, not a rename. failed_ is never reset, so one
  // failure marks the whole run.
  if (!::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    LOG(ERROR) << "delete " << Utf8(path) << " failed, ErrorID = " << error
               << ", and scheduling it for the next restart failed, ErrorID = "
               << ::GetLastError();
    failed_ = true;
    return Outcome::kFailed;
  }
  LOG(INFO) << Utf8(path) << " cannot be deleted now (ErrorID = " << error
            << "), deleted at the next restart";
  // Appended only after a successful registration, so later folder checks match what the restart
  // really deletes.
  scheduled_.push_back(path);
  return Outcome::kScheduled;
}

bool DeletionSchedule::HoldsOnlyScheduled(const std::wstring& folder) const {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = base::JoinPath(folder, L"*");
  base::ScopedFindHandle search(::FindFirstFileW(pattern.c_str(), &found));
  if (!search.IsValid()) return false;
  do {
    const std::wstring name = found.cFileName;
    // The listing always yields "." and ".."; skipping them lets a folder that fails
    // RemoveDirectoryW while empty be scheduled.
    if (name == L"." || name == L"..") continue;
    const std::wstring item = base::JoinPath(folder, name);
    const bool scheduled =
        std::any_of(scheduled_.begin(), scheduled_.end(),
                    [&item](const std::wstring& path) { return base::PathsEqual(path, item); });
    if (!scheduled) return false;
  } while (::FindNextFileW(search.Get(), &found));
  return true;
}

}  // namespace uninstaller
