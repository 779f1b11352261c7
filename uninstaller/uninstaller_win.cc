/*
 * Reads the uninstall record beside the uninstaller and removes what it lists, in an order that
 * keeps a failed removal repeatable. RemoveInstallation first checks whether the system registers
 * the product in another folder; if so, it removes only recorded items inside its own folder.
 * Otherwise it unregisters modules and deletes recorded registry keys, autostart and firewall
 * rules, then files, shortcuts and folders through one DeletionSchedule, counting each item as a
 * progress step. Only when nothing failed does it drop the record, the product keys, created keys,
 * itself and created folders.
 */
#include "uninstaller/uninstaller_win.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_document.h"
#include "removal/product_shortcuts_win.h"
#include "removal/record_removal_win.h"
#include "removal/removal_policy.h"
#include "removal/removal_scopes_win.h"
#include "setup/product_names.h"
#include "uninstaller/deletion_schedule_win.h"
#include "uninstaller/leftovers_win.h"
#include "uninstaller/payload_record_win.h"
#include "uninstaller/product_registration_win.h"
#include "uninstaller/self_removal_win.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// Both sides are normalized and compared without regard to case. If a normalizes to empty it never
// matches, not even another empty path.
bool SamePath(const std::wstring& a, const std::wstring& b) {
  const std::wstring normal_a = install::NormalizeAbsolutePath(a);
  return !normal_a.empty() &&
         base::EqualsIgnoringPathCase(normal_a, install::NormalizeAbsolutePath(b));
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  // Zero means failure, and a value of MAX_PATH or more means the path did not fit; both give an
  // empty string.
  if (length == 0 || length >= MAX_PATH) {
    LOG(ERROR) << "system folder not found, ErrorID = " << ::GetLastError();
    return {};
  }
  return path;
}

// The record's files without the running uninstaller, which goes last.
std::vector<std::wstring> FilesBut(const std::vector<std::wstring>& files,
                                   const std::wstring& exe_path) {
  std::vector<std::wstring> rest;
  // Drops every entry that names the running uninstaller in any spelling SamePath accepts, because
  // RemoveSelf handles it last.
  for (const std::wstring& file : files)
    if (!SamePath(file, exe_path)) rest.push_back(file);
  return rest;
}

std::vector<std::wstring> DeepestFirst(std::vector<std::wstring> folders) {
  const auto depth = [](const std::wstring& path) {
    // Depth is the number of separators, so C:\a\b (2) sorts before C:\a (1). The stable sort
    // keeps the given order among equal depths, and duplicates stay.
    return std::count_if(path.begin(), path.end(), base::IsPathSeparator);
  };
  std::stable_sort(folders.begin(), folders.end(),
                   [&](const std::wstring& a, const std::wstring& b) {
                     return depth(a) > depth(b);
                   });
  return folders;
}

// Whether the system knows the product as installed in |install_path| (the
// product key's "Install"), or knows no installation at all. Only then are
// the product's modules, keys, shortcuts and entry this copy's to remove: a
// copy of the uninstaller with its record in some other folder must not
// undo the installation the system has.
bool OwnsProductRegistration(const std::wstring& install_path) {
  base::RegKey key;
  std::wstring registered;
  // Failing to open or read the key, or finding an empty value, counts as no installation known,
  // so this copy may remove everything.
  if (key.Open(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ) != ERROR_SUCCESS ||
      key.ReadString(setup::kInstallPathValue, &registered) != ERROR_SUCCESS ||
      registered.empty()) {
    return true;
  }
  // A registered path that normalizes to empty never matches here and falls through to the
  // warning.
  if (SamePath(install::NormalizeAbsolutePath(registered), install_path)) return true;
  LOG(WARNING) << "the product is installed in " << Utf8(registered) << ", not in "
               << Utf8(install_path)
               << ": its modules, registry keys, shortcuts and uninstall entry stay, and "
                  "only recorded files inside this folder are removed";
  return false;
}

// The record's keys without the uninstall entry and the product key, which
// go whole at the end, and only when the removal is complete: until then
// they keep the installation known, so that it can be removed again.
std::vector<install::RecordKey> KeysBeforeTheEnd(const std::vector<install::RecordKey>& keys,
                                                 const ProductKeys& product) {
  std::vector<install::RegistryKeyWrite> last;
  // Each non-empty name becomes an HKLM key to hold back; an empty name holds nothing back.
  for (const std::wstring& name : {product.uninstall_entry, product.product_key}) {
    if (name.empty()) continue;
    install::RegistryKeyWrite key;
    key.root = install::RegistryRoot::kLocalMachine;
    key.subkey = name;
    last.push_back(key);
  }
  std::vector<install::RecordKey> rest;
  for (const install::RecordKey& key : keys)
    if (!install::IsAtOrBelowAnyKey(key.root, key.subkey, last)) rest.push_back(key);
  return rest;
}

// Deletes the uninstall entry and the product key with their subkeys.
void DeleteProductKeys(const ProductKeys& keys) {
  for (const std::wstring& key : {keys.uninstall_entry, keys.product_key}) {
    if (key.empty()) {
      LOG(WARNING) << "the registry document names no uninstall entry or "
                      "product key: it stays";
      continue;
    }
    // Deletes the whole tree. A key that is already gone (ERROR_FILE_NOT_FOUND) is not logged, so
    // a rerun after a partial removal stays quiet.
    const LONG result = base::RegKey::DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
    if (result == ERROR_SUCCESS) {
      LOG(INFO) << "deleted key HKLM\\" << Utf8(key);
    } else if (result != ERROR_FILE_NOT_FOUND) {
      LOG(ERROR) << "delete key HKLM\\" << Utf8(key) << " failed, ErrorID = " << result;
    }
  }
}

// Counts the removal's steps for the progress window.
class Steps {
 public:
  // Holds the callback by reference, so it must outlive this object, as it does in each caller
  // here.
  Steps(const ProgressCallback& progress, size_t total)
      : progress_(progress), total_(static_cast<uint32_t>(total)) {}
  void Next(const std::wstring& current) {
    // Reports the item about to be worked on, with the count done before it, so the first call
    // shows 0 of total. done stops at total even if Next is called more often.
    if (progress_) progress_(done_, total_, current);
    if (done_ < total_) ++done_;
  }
  void Finish() {
    // Always ends at total of total with empty text, whether or not every step was counted.
    if (progress_) progress_(total_, total_, std::wstring());
  }

 private:
  const ProgressCallback& progress_;
  const uint32_t total_;
  uint32_t done_ = 0;
};

void RemoveFiles(const std::vector<std::wstring>& files, const install::PathScope& scope,
                 DeletionSchedule* schedule, Steps* steps) {
  for (const std::wstring& file : files) {
    steps->Next(file);
    // Each file counts as a step even when MayRemovePath refuses it, so the bar still reaches the
    // end. Failures are collected in the schedule, not checked here.
    if (install::MayRemovePath("file", file, scope)) schedule->RemoveFile(file);
  }
}

void RemoveFolders(const std::vector<std::wstring>& folders, const install::PathScope& scope,
                   DeletionSchedule* schedule, Steps* steps) {
  // Deepest first, so a folder's subfolders are tried before the folder itself.
  for (const std::wstring& folder : DeepestFirst(folders)) {
    steps->Next(folder);
    if (install::MayRemovePath("folder", folder, scope)) schedule->RemoveFolder(folder);
  }
}

// A copy of the uninstaller outside the registered installation: only the
// recorded files and folders inside its own folder, then itself.
RemovalOutcome RemoveOwnFolderOnly(const std::wstring& exe_path,
                                   const install::UninstallRecord& record,
                                   const install::PathScope& scope,
                                   const ProgressCallback& progress) {
  const std::wstring install_path = base::DirName(exe_path);
  std::vector<std::wstring> files;
  // Keeps only files inside the uninstaller's own folder; anything else belongs to the registered
  // installation.
  for (const std::wstring& file : FilesBut(record.files, exe_path))
    if (base::IsPathInside(file, install_path)) files.push_back(file);
  std::vector<std::wstring> folders;
  for (const std::wstring& folder : record.dirs)
    if (base::IsPathInside(folder, install_path)) folders.push_back(folder);
  Steps steps(progress, files.size() + folders.size());
  DeletionSchedule schedule;
  RemoveFiles(files, scope, &schedule, &steps);
  RemoveFolders(folders, scope, &schedule, &steps);
  // Taken before RemoveSelf schedules the running executable; counting that item would report a
  // restart on every run.
  const bool restart_needed = !schedule.scheduled().empty();
  RemoveSelf(exe_path, &schedule);
  steps.Finish();
  // Complete only if no removal failed outright, the executable and its folder included; items
  // scheduled for the restart still count as success.
  return {!schedule.failed(), restart_needed};
}

}  // namespace

bool ReadInstallationRecord(const std::wstring& install_path,
                            install::UninstallRecord* record) {
  const std::wstring folder = install::NormalizeAbsolutePath(install_path);
  // Refuses an empty path, a drive root, a path without any backslash and one ending in a
  // backslash, so no record is read from a root or a malformed location.
  if (folder.empty() || base::IsRootPath(folder) ||
      folder.find(L'\\') == std::wstring::npos || folder.back() == L'\\') {
    LOG(ERROR) << "\"" << Utf8(install_path)
               << "\" is a drive root or no plain folder: not taken for an "
                  "installation, nothing removed";
    return false;
  }
  const std::wstring record_path = base::JoinPath(folder, setup::kRecordFileName);
  // A missing record is not an error: the file list carried by the payload is used instead.
  if (::GetFileAttributesW(record_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LOG(WARNING) << "no uninstall record " << Utf8(record_path)
                 << ", ErrorID = " << ::GetLastError();
    return RecordFromPayload(folder, record);
  }
  // A record that exists but cannot be read does not fall back to the payload list, so nothing is
  // removed.
  if (install::ReadUninstallRecord(record_path, record) != install::RecordReadResult::kOk) {
    LOG(ERROR) << "uninstall record " << Utf8(record_path)
               << " unreadable: nothing removed";
    return false;
  }
  return true;
}

RemovalOutcome RemoveInstallation(const std::wstring& exe_path,
                                  const install::UninstallRecord& record,
                                  firewall::FirewallPolicy* firewall,
                                  const ProgressCallback& progress) {
  const std::wstring install_path = base::DirName(exe_path);
  LOG(INFO) << "removing the installation in " << Utf8(install_path)
            << " (record version " << record.version << ")";
  const install::RemovalScopes scopes =
      install::BuildRemovalScopes(install_path, std::wstring(), {});
  if (!OwnsProductRegistration(install_path))
    return RemoveOwnFolderOnly(exe_path, record, scopes.files, progress);

  const install::ProductShortcuts shortcuts = install::FindProductShortcuts();
  std::vector<std::wstring> files = FilesBut(record.files, exe_path);
  files.insert(files.end(), shortcuts.links.begin(), shortcuts.links.end());
  std::vector<std::wstring> folders = record.dirs;
  folders.insert(folders.end(), shortcuts.folders.begin(), shortcuts.folders.end());
  // Every module, file, shortcut link and folder is one step; the setup temp folder and the final
  // deletions are not counted.
  Steps steps(progress, record.modules.size() + files.size() + folders.size());
  DeletionSchedule schedule;

  install::ModuleRemovalPaths module_paths;
  module_paths.install_path = install_path;
  module_paths.common_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON);
  module_paths.registrar = base::JoinPath(SystemFolder(), L"regsvr32.exe");
  // Modules are unregistered before any file is deleted, since unregistering with regsvr32 loads
  // each module from its file.
  for (const install::RecordModule& module : record.modules) {
    // Reports the module's expanded path, then unregisters that module alone, so each module is
    // exactly one progress step.
    steps.Next(install::ExpandRecordModulePath(module.path, module_paths.install_path,
                                               module_paths.common_files));
    install::UnregisterRecordedModules({module}, module_paths, scopes.modules,
                                       scopes.unregister_arguments);
  }

  const ProductKeys product_keys = ShippedProductKeys();
  install::RemoveRecordedKeys(KeysBeforeTheEnd(record.keys, product_keys), scopes.registry);
  // Autostart and firewall entries for the installation folder go with the keys, and then the
  // shell is told that file associations may have changed.
  RemoveAutostart(install_path);
  RemoveFirewallRules(install_path, firewall);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSHNOWAIT, nullptr, nullptr);

  RemoveFiles(files, scopes.files, &schedule, &steps);
  RemoveFolders(folders, scopes.files, &schedule, &steps);
  RemoveSetupTempFolder(scopes.files, &schedule);
  steps.Finish();

  // Computed before the record and the executable are scheduled, so only the main removal decides
  // whether the restart note is shown.
  const bool restart_needed = !schedule.scheduled().empty();
  if (schedule.failed()) {
    LOG(ERROR) << "some files could be neither removed nor scheduled for the next "
                  "restart: the record, the uninstall entry, the product key and the "
                  "uninstaller stay, so that the removal can be run again";
    // restart_needed is still returned, since items scheduled so far go at the next restart even
    // on failure.
    return {false, restart_needed};
  }
  // Scheduled before RemoveSelf, so that RemoveSelf's check of the folder finds the record among
  // the scheduled items.
  schedule.RemoveFile(base::JoinPath(install_path, setup::kRecordFileName));
  DeleteProductKeys(product_keys);
  RemoveCreatedKeys(record.created_keys, ShippedRegistryKeys());
  RemoveSelf(exe_path, &schedule);
  // Created folders are tried only after the install folder and the executable have been
  // scheduled.
  RemoveCreatedFolders(record.created_dirs, install_path, &schedule);
  RemoveJournalFolder();
  // The outcome also reflects failures in these final steps, while restart_needed does not.
  return {!schedule.failed(), restart_needed};
}

}  // namespace uninstaller
