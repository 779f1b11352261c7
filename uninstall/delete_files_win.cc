/*
 * Removes the previous installation in a fixed order. It first checks the previous path from the
 * setup context: the type must be the new setup, and the path must be absolute and not a drive
 * root. It then picks the uninstall record in that folder, or else the backup named by the
 * installed version, and reads it. Removal scopes built from the previous path, the temp path and
 * the payload's file list bound every row. When the run's journal is active it is passed as
 * |undo|, so unregistrations and key removals are journaled and files are moved aside instead of
 * deleted. Modules go first, then keys, shortcuts and rdo.cache, then the recorded files and
 * folders under a progress stage, with the installation folder's record last.
 */
#include "uninstall/delete_files.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "7z/archive_item_list.h"
#include "7z/payload_resource.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "removal/record_aside_win.h"
#include "removal/record_removal_win.h"
#include "removal/removal_policy.h"
#include "removal/removal_scopes_win.h"
#include "rollback/journal_win.h"
#include "uninstall_record/uninstall_record_format.h"
#include "uninstall_record/uninstall_record_reader.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/skin_util.h"

namespace uninstall {
namespace {

// Looked up in the system folder and passed to UnregisterRecordedModules together with the
// previous folder and Common Files.
constexpr wchar_t kRegistrar[] = L"regsvr32.exe";
constexpr wchar_t kRdoCache[] = L"Orvane\\Lumo\\rdo.cache";
constexpr wchar_t kProgressTitle[] = L"正在卸载已安装版本...";

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// The record backup of the version the product key names, when there is
// one; empty otherwise.
std::wstring BackupRecordPath() {
  base::RegKey key;
  std::wstring version;
  if (key.Open(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ) != ERROR_SUCCESS ||
      key.ReadString(setup::kVersionValue, &version) != ERROR_SUCCESS ||
      version.empty()) {
    LOG(INFO) << "no record and no installed version: nothing to remove";
    return {};
  }
  // One plain folder name, never a way out of the backup folder.
  if (version.find_first_of(L"\\/:") != std::wstring::npos || version == L"." ||
      version == L"..") {
    LOG(WARNING) << "installed version \"" << Utf8(version)
                 << "\" is no folder name: record backup not used";
    return {};
  }
  std::wstring temp_path;
  setup::SetupContext::GetWString(setup::kSetupTempPathKey, &temp_path);
  // An empty temp path would make the backup path relative to the current directory.
  if (temp_path.empty()) return {};
  const std::wstring backup = base::JoinPath(
      base::JoinPath(base::JoinPath(temp_path, install::record::kBackupFolder), version),
      setup::kRecordFileName);
  if (!base::PathExists(backup)) {
    LOG(INFO) << "no record backup " << Utf8(backup) << ": nothing to remove";
    return {};
  }
  return backup;
}

// Whether the new installation makes the shortcut: |key|, else |fallback|.
bool WillCreate(const char* key, const char* fallback) {
  // The fallback key is read only when the first is missing. With neither, debug builds stop at
  // the DCHECK and release builds answer false, so the old shortcut is removed. A stored 0 removes
  // the link and a 1 leaves it.
  int32_t value = 0;
  if (!setup::SetupContext::GetInt(key, &value) &&
      !setup::SetupContext::GetInt(fallback, &value)) {
    DCHECK(false);
    return false;
  }
  return value != 0;
}

// Moved aside while the run's journal is active, else deleted.
void RemoveIfPresent(rollback::Journal* journal, const std::wstring& path) {
  // A path that does not exist returns without a log line, and a failed Remove is not logged here
  // either.
  if (::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  if (journal->Remove(path)) LOG(INFO) << "removed " << Utf8(path);
}

void RemoveOldShortcuts(rollback::Journal* journal) {
  if (!WillCreate(setup::kCreateShortcutDesktopKey, setup::kShortcutDesktopKey)) {
    const std::wstring desktop = base::ShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    if (!desktop.empty())
      RemoveIfPresent(journal, base::JoinPath(desktop, setup::kClientLinkName));
  }
  if (!WillCreate(setup::kCreateShortcutQuickLaunchKey, setup::kShortcutQuickLaunchKey)) {
    const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
    if (!appdata.empty()) {
      RemoveIfPresent(journal,
                      base::JoinPath(base::JoinPath(appdata, setup::kQuickLaunchFolder),
                                     setup::kClientLinkName));
    }
  }
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSHNOWAIT, nullptr,
                   nullptr);
}

// The recorded data files the user changed stay, and the extraction puts
// the new copy beside each (rollback::Journal::IsKeptFile). The new record
// lists each with the digest of the copy first installed, so that the next
// upgrade keeps it too.
std::vector<std::wstring> KeepChangedDataFiles(const install::UninstallRecord& record,
                                               const std::wstring& previous_path,
                                               const std::wstring& common_files,
                                               rollback::Journal* journal) {
  std::vector<std::wstring> kept;
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  install::UninstallXMLBuilder* new_record = install::UninstallXMLBuilder::GetInstance();
  // Rows inside the previous folder or Common Files are not data files. Each changed file is
  // reported to the journal, carried into the new record with its first-installed size and digest,
  // and returned so the removal skips it.
  for (const install::RecordFileDigest& row :
       install::ChangedDataFiles(record, {previous_path, common_files})) {
    LOG(INFO) << "kept " << Utf8(row.path)
              << ": changed since it was installed; the new copy goes beside it";
    journal->KeepChangedFile(row.path);
    // Without an install path, or when the new record cannot be opened, the file still stays, but
    // the next record does not list it.
    if (!install_path.empty() &&
        new_record->OpenRecord(base::JoinPath(install_path, setup::kRecordFileName)))
      new_record->AddFile(row.path, row.size, row.sha256);
    kept.push_back(row.path);
  }
  return kept;
}

std::vector<std::wstring> Without(std::vector<std::wstring> paths,
                                  const std::vector<std::wstring>& left_out) {
  // Under base::PathsEqual, a kept file spelled differently still matches. n paths against m kept
  // files cost n*m comparisons.
  std::erase_if(paths, [&](const std::wstring& path) {
    for (const std::wstring& other : left_out) {
      if (base::PathsEqual(path, other)) return true;
    }
    return false;
  });
  return paths;
}

std::vector<std::wstring> PayloadFiles() {
  std::vector<std::wstring> items;
  HRSRC payload = _7z::FindPayload(IDR_PAYLOAD_FILES);
  // On failure an empty list goes on to BuildRemovalScopes.
  if (!payload || !_7z::ListArchiveFiles(nullptr, payload, &items))
    LOG(WARNING) << "payload not listed: no file outside the product's folders "
                    "will be removed";
  return items;
}

}  // namespace

void DeleteFiles::Run(task_object::RuntimeObject*) {
  std::wstring previous_path;
  bool result = setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &previous_path);
  DCHECK(result);
  std::string type;
  setup::SetupContext::GetString(setup::kPreviousInstallTypeKey, &type);
  // Any other previous type returns before anything is read or changed.
  if (type != setup::kNewSetup) {
    DCHECK(false);
    return;
  }
  // Trailing separators go first, so "C:\Old Vela\" and "C:\Old Vela" are checked alike by both
  // guards below.
  previous_path = base::StripTrailingSeparators(previous_path);
  if (install::NormalizeAbsolutePath(previous_path).empty()) {
    LOG(ERROR) << "previous installation path \"" << Utf8(previous_path)
               << "\" is no absolute path: nothing removed";
    return;
  }
  // All of a drive is nobody's installation to remove.
  if (base::IsRootPath(previous_path)) {
    LOG(ERROR) << "previous installation path \"" << Utf8(previous_path)
               << "\" is a drive root: nothing removed";
    return;
  }

  const std::wstring common_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON);
  DCHECK(!common_files.empty());
  const std::wstring registrar =
      base::JoinPath(base::ShellFolderPath(CSIDL_SYSTEM), kRegistrar);

  std::wstring record_path = base::JoinPath(previous_path, setup::kRecordFileName);
  // Decides whether the record is removed at the end. A backup below the setup temp folder is
  // always left.
  const bool from_install_dir = base::PathExists(record_path);
  if (!from_install_dir) {
    record_path = BackupRecordPath();
    if (record_path.empty()) return;
  }
  LOG(INFO) << "removing the previous installation by " << Utf8(record_path);
  install::UninstallRecord record;
  if (install::ReadUninstallRecord(record_path, &record) != install::RecordReadResult::kOk)
    return;

  std::wstring temp_path;
  setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &temp_path);
  const install::RemovalScopes scopes =
      install::BuildRemovalScopes(previous_path, temp_path, PayloadFiles());

  // With the run's journal everything below is undone when the run does
  // not complete; without one (it could not be started) it is deleted.
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  // A null |undo| makes the record helpers act at once. RemoveIfPresent always goes through the
  // journal, whose Remove itself chooses between moving aside and deleting.
  rollback::Journal* undo = journal->active() ? journal : nullptr;
  install::UnregisterRecordedModules(record.modules,
                                     {previous_path, common_files, registrar},
                                     scopes.modules, scopes.unregister_arguments,
                                     undo);
  install::RemoveRecordedKeys(record.keys, scopes.registry, undo);
  RemoveOldShortcuts(journal);
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (!appdata.empty()) RemoveIfPresent(journal, base::JoinPath(appdata, kRdoCache));

  ui::SetProgressTitle(kProgressTitle);
  ui::BeginProgressStage(ui::kRemovingStage);
  // Forwards each file's zero-based index and the row count. In the tests, five files give bar
  // values 5400 to 5880.
  const install::RemovalProgress progress = [](uint32_t index, uint32_t total) {
    ui::ReportProgress(index, total);
  };
  const std::vector<std::wstring> kept =
      KeepChangedDataFiles(record, previous_path, common_files, journal);
  // With a journal, one call moves files and folders aside and returns. The record is in the list
  // of items to move only when it is the installation folder's, and the kept files stay in place.
  if (undo) {
    install::MoveRecordedFilesAside(
        record, previous_path, from_install_dir ? std::vector<std::wstring>{record_path}
                                 : std::vector<std::wstring>{},
        kept, scopes.files, undo, progress);
    return;
  }
  // Without a journal, the kept files are filtered out first, folders follow the files, and the
  // record goes last.
  install::DeleteRecordedFiles(Without(record.files, kept), scopes.files, progress);
  install::RemoveRecordedDirectories(record.dirs, scopes.files);
  if (from_install_dir) RemoveIfPresent(journal, record_path);
}

}  // namespace uninstall

// test::RunTask finds the task by this name.
REGISTER_TASK_CLASS(uninstall::DeleteFiles, "DeleteFiles")
