/*
 * Removes, in separate steps, what the setup leaves outside the record's rows: the autostart
 * value, the firewall exceptions, the setup's temp and journal folders, and the keys and folders
 * it created on its way. The created rows are first filtered by the leftover rules. Folder removal
 * goes through the caller's DeletionSchedule, so RemoveCreatedFolders and RemoveSetupTempFolder
 * can schedule a folder only after the files in it were scheduled through the same object.
 */
#include "uninstaller/leftovers_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys_win.h"
#include "removal/record_removal_win.h"
#include "rollback/journal_folder_win.h"
#include "setup/product_names.h"
#include "uninstall_record/uninstall_record_format.h"
#include "uninstaller/deletion_schedule_win.h"
#include "uninstaller/leftover_rules.h"
#include "util/firewall/firewall_policy.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// A key that cannot be opened counts as not empty, so a key that is gone or unreadable is never
// deleted; only zero subkeys and zero values make it empty.
bool IsEmptyKey(HKEY root, const std::wstring& subkey) {
  base::RegKey key;
  if (key.Open(root, subkey, KEY_READ) != ERROR_SUCCESS) return false;
  DWORD subkeys = 0, values = 0;
  return key.CountChildren(&subkeys, &values) == ERROR_SUCCESS && subkeys == 0 &&
         values == 0;
}

}  // namespace

void RemoveAutostart(const std::wstring& install_path) {
  base::RegKey key;
  LONG status = key.Open(HKEY_CURRENT_USER, setup::kRunKey, KEY_READ | KEY_SET_VALUE);
  // No Run key means there is no autostart value to remove; any other open error is logged.
  if (status == ERROR_FILE_NOT_FOUND) return;
  if (status != ERROR_SUCCESS) {
    LOG(ERROR) << "open reg key: HKCU\\" << Utf8(setup::kRunKey)
               << " failed, ErrorID = " << status;
    return;
  }
  std::wstring command;
  // A missing or unreadable value ends the step quietly.
  if (key.ReadString(setup::kAutostartValue, &command) != ERROR_SUCCESS) return;
  // Only the program part of the command is compared, so arguments after it don't matter.
  if (!base::IsPathInside(AutostartProgram(command), install_path)) {
    LOG(INFO) << "autostart value " << Utf8(setup::kAutostartValue) << " (" << Utf8(command)
              << ") starts no program of this installation: it stays";
    return;
  }
  status = key.DeleteValue(setup::kAutostartValue);
  if (status == ERROR_SUCCESS)
    LOG(INFO) << "autostart value " << Utf8(setup::kAutostartValue) << " deleted";
  else
    LOG(ERROR) << "delete autostart value failed, ErrorID = " << status;
}

void RemoveFirewallRules(const std::wstring& install_path,
                         firewall::FirewallPolicy* policy) {
  const struct {
    const wchar_t* program;
    const wchar_t* rule;
  } kRules[] = {
      {setup::kClientExe, setup::kClientFirewallRule},
      {setup::kUpdaterExe, setup::kUpdaterFirewallRule},
      {setup::kProtectionExe, setup::kProtectionFirewallRule},
  };
  // Each program path is built inside the installation folder and paired with the rule name the
  // setup gave it.
  for (const auto& rule : kRules)
    policy->RemoveApplication(base::JoinPath(install_path, rule.program), rule.rule);
  LOG(INFO) << "firewall exceptions of " << Utf8(install_path) << " removed";
}

void RemoveSetupTempFolder(const install::PathScope& scope, DeletionSchedule* schedule) {
  // Without the roaming folder no path can be built, so the step does nothing.
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (appdata.empty()) return;
  const std::wstring temp = base::JoinPath(appdata, setup::kSetupTempFolder);
  const std::wstring backups = base::JoinPath(temp, install::record::kBackupFolder);
  // Backups are removed outright, not through the schedule, and only inside the removal's scope.
  if (base::PathExists(backups) && install::MayRemovePath("folder", backups, scope)) {
    // Links inside are removed as links, never followed.
    if (base::DeletePathRecursively(backups))
      LOG(INFO) << "record backups " << Utf8(backups) << " deleted";
    else
      LOG(WARNING) << "record backups " << Utf8(backups)
                   << " not wholly deleted, ErrorID = " << ::GetLastError();
  }
  // The temp folder is tried before the product's folder, each only when it exists and lies in
  // scope.
  for (const std::wstring& folder : {temp, base::JoinPath(appdata, setup::kProductFolder)}) {
    if (base::PathExists(folder) && install::MayRemovePath("folder", folder, scope))
      schedule->RemoveFolder(folder);
  }
}

void RemoveJournalFolder() {
  const std::wstring journals = rollback::JournalFolderPath();
  if (journals.empty()) return;
  const std::wstring product = base::DirName(journals);
  // The journal folder, its parent and the parent above that, deepest first.
  const std::wstring folders[] = {journals, product, base::DirName(product)};
  // A link anywhere on the way would send the removal elsewhere.
  for (const std::wstring& folder : folders) {
    // All three are checked before any is removed: a missing one is skipped, but a file or reparse
    // point anywhere stops the whole step.
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) continue;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      LOG(WARNING) << Utf8(folder) << " is no plain folder: the journal folders stay";
      return;
    }
  }
  for (const std::wstring& folder : folders) {
    if (!base::DirectoryExists(folder)) continue;
    // RemoveDirectoryW removes only empty folders; at the first one that stays, its parents can't
    // be empty either, so the loop stops.
    if (!::RemoveDirectoryW(folder.c_str())) {
      LOG(INFO) << Utf8(folder) << " stays, ErrorID = " << ::GetLastError();
      return;
    }
    LOG(INFO) << "deleted folder " << Utf8(folder);
  }
}

void RemoveCreatedKeys(const std::vector<install::RecordKey>& keys,
                       const std::vector<install::RegistryKeyName>& document_keys) {
  for (const install::RecordKey& key : RemovableCreatedKeys(keys, document_keys)) {
    const HKEY root = install::RegistryRootHandle(key.root);
    const std::string name =
        std::string(install::kShortRootKeyNames[static_cast<int>(key.root)]) + "\\" +
        Utf8(key.subkey);
    // Keys come deepest first, so a parent emptied by deleting its child is found empty when its
    // turn comes.
    if (!IsEmptyKey(root, key.subkey)) {
      LOG(INFO) << "created key " << name << " kept: it is gone or holds something";
      continue;
    }
    const LONG result = base::RegKey::DeleteKey(root, key.subkey);
    if (result == ERROR_SUCCESS)
      LOG(INFO) << "deleted key " << name;
    else
      LOG(WARNING) << "delete key " << name << " failed, ErrorID = " << result;
  }
}

void RemoveCreatedFolders(const std::vector<std::wstring>& folders,
                          const std::wstring& install_path, DeletionSchedule* schedule) {
  // An empty top makes the drive root the end of the installation folder's chain.
  std::vector<CreatedFolderChain> chains = {{install_path, std::wstring()}};
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  // With no roaming folder only the installation chain is checked, and Quick Launch folders are
  // refused.
  if (!appdata.empty()) {
    chains.push_back({base::JoinPath(base::JoinPath(appdata, setup::kQuickLaunchFolder),
                                     setup::kClientLinkName),
                      appdata});
  }
  for (const std::wstring& folder : RemovableCreatedFolders(folders, chains)) {
    // Scheduled and failed outcomes are already logged by the schedule; only kept folders are
    // logged here.
    if (schedule->RemoveFolder(folder) == DeletionSchedule::Outcome::kKept)
      LOG(INFO) << "created folder " << Utf8(folder) << " kept: it holds something";
  }
}

}  // namespace uninstaller
