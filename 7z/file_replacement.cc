/*
 * Settles a new copy of a versioned file against the installed one: the new copy replaces it only
 * when its fixed file version is higher, otherwise the new copy is deleted. A replacement first
 * removes the installed file through the run's rollback journal and moves the new copy in. When
 * removal fails, the installed file is moved aside under a free name instead. Any path that cannot
 * place the new copy now falls back to ReplaceFileAtReboot, which queues the move for the next
 * restart and marks the setup as needing one.
 */
#include "7z/file_replacement.h"

#include "7z/auto_name.h"
#include "7z/file_version.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "rollback/journal_win.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace _7z {

namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// Puts the new copy in place of an installed file that could not be
// deleted: the installed file moves aside under a free name first.
HRESULT ReplaceLockedFile(const std::wstring& new_file,
                          const std::wstring& installed, Placement* placement) {
  std::wstring aside;
  // Without a free name the installed file cannot move aside, so the replacement waits for the
  // reboot.
  if (!MakeAutoName(installed, &aside)) {
    LOG(ERROR) << "Can not auto name:" << Utf8(installed);
    return ReplaceFileAtReboot(new_file, installed);
  }
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  // Recorded before the move, so the journal already knows the aside name once the installed file
  // lands there.
  journal->WillMoveAside(installed, aside);
  if (!::MoveFileW(installed.c_str(), aside.c_str())) {
    LOG(ERROR) << "movefile file:" << Utf8(installed) << " to "
               << Utf8(aside) << "failed";
    return ReplaceFileAtReboot(new_file, installed);
  }
  LOG(INFO) << "movefile file:" << Utf8(installed) << " to " << Utf8(aside)
            << "succeed";
  // The installed path is now free, so the new copy can take it even though the file now under the
  // aside name could not be deleted.
  if (!::MoveFileW(new_file.c_str(), installed.c_str())) {
    LOG(ERROR) << "movefile file:" << Utf8(new_file) << " to "
               << Utf8(installed) << "failed";
    // Until the reboot the installed copy must stay usable where it was.
    if (!::MoveFileW(aside.c_str(), installed.c_str()))
      LOG(ERROR) << "movefile file:" << Utf8(aside) << " to "
                 << Utf8(installed) << "failed";
    // |*placement| stays kInstalledFile, as InstallIfNewerVersion set it before calling here.
    return ReplaceFileAtReboot(new_file, installed);
  }
  LOG(INFO) << "movefile file:" << Utf8(new_file) << " to " << Utf8(installed)
            << "succeed";
  *placement = Placement::kNewFile;
  // Kept for the way back while the journal is active.
  journal->DiscardAside(aside);
  return S_OK;
}

}  // namespace

HRESULT ReplaceFileAtReboot(const std::wstring& source,
                            const std::wstring& target) {
  rollback::Journal::ForThisRun()->WillChangeRestartOperations();
  // MOVEFILE_DELAY_UNTIL_REBOOT only queues the move, so nothing moves now and |source| must stay
  // where it is until the restart; MOVEFILE_REPLACE_EXISTING lets it overwrite |target| then.
  if (!::MoveFileExW(source.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING |
                         MOVEFILE_DELAY_UNTIL_REBOOT)) {
    LOG(ERROR) << "movefileex file:" << Utf8(source) << " to "
               << Utf8(target) << "failed";
    return E_FAIL;
  }
  data_report::InstallResult::GetInstance()->AddPendingReplacement();
  setup::SetupContext::SetString(setup::kNeedRestartKey, setup::kTrue);
  return S_OK;
}

HRESULT InstallIfNewerVersion(const std::wstring& new_file,
                              const std::wstring& installed,
                              Placement* placement) {
  // A null |placement| is redirected to a local, so the code below can write through it on every
  // path.
  Placement ignored;
  if (!placement) placement = &ignored;
  *placement = Placement::kInstalledFile;
  const FileVersion new_version = ReadFileVersion(new_file);
  const FileVersion installed_version = ReadFileVersion(installed);
  LOG(INFO) << "version of " << Utf8(installed) << ": installed "
            << installed_version.ToString() << ", new "
            << new_version.ToString();
  if (!new_version.IsNewerThan(installed_version)) {
    if (!::DeleteFileW(new_file.c_str()))
      LOG(ERROR) << "delete file:" << Utf8(new_file) << " failed";
    // S_OK even when deleting the new copy fails; that failure is only logged.
    return S_OK;
  }
  // Moved aside, not deleted, while the run's journal is active.
  if (!rollback::Journal::ForThisRun()->Remove(installed)) {
    LOG(ERROR) << "delete file:" << Utf8(installed) << " failed";
    // The installed file is still in place, so it is moved aside rather than removed.
    return ReplaceLockedFile(new_file, installed, placement);
  }
  // The installed path is free now; if this move fails the replacement is queued for the reboot.
  if (::MoveFileW(new_file.c_str(), installed.c_str())) {
    *placement = Placement::kNewFile;
    return S_OK;
  }
  LOG(ERROR) << "movefile file:" << Utf8(new_file) << " to "
             << Utf8(installed) << "failed";
  return ReplaceFileAtReboot(new_file, installed);
}

}  // namespace _7z
