/*
 * Schedules the running uninstaller and then its folder through the caller's DeletionSchedule. The
 * folder is tried only when the file's removal did not fail, and a folder left in place is logged.
 */
#include "uninstaller/self_removal_win.h"

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "uninstaller/deletion_schedule_win.h"

namespace uninstaller {

void RemoveSelf(const std::wstring& exe_path, DeletionSchedule* schedule) {
  if (schedule->RemoveFile(exe_path) == DeletionSchedule::Outcome::kFailed) return;
  const std::wstring folder = base::DirName(exe_path);
  if (schedule->RemoveFolder(folder) == DeletionSchedule::Outcome::kKept) {
    LOG(INFO) << "folder " << base::WideToUTF8(folder)
              << " kept: it holds files the record does not list";
  }
}

}  // namespace uninstaller
