#include "uninstall/clear_install_dir.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace uninstall {

namespace {

// Caches below the roaming application-data folder that the new version
// rebuilds.
constexpr const wchar_t* kStaleAppDataFolders[] = {
    L"Orvane\\Vela\\AUTemp",
    L"Orvane\\Lumo\\webkit_cache",
    L"Orvane\\Vela\\PluginCommon",
};
constexpr wchar_t kNetDiskPluginFolder[] = L"Plugin\\Com.Orvane.NetDisk";
constexpr wchar_t kBrowserPluginsFolder[] =
    L"Google\\Chrome\\Application\\plugins";

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

std::wstring FolderProperty(const char* key) {
  std::wstring value;
  const bool result = setup::SetupContext::GetWString(key, &value);
  DCHECK(result);
  if (!result) {
    LOG(ERROR) << key << " is not set";
    return std::wstring();
  }
  return base::StripTrailingSeparators(value);
}

bool IsPlainFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

rollback::Journal* Journal() { return rollback::Journal::ForThisRun(); }

// Moved aside while the run's journal is active (within the product's
// places), else deleted.
bool Remove(const std::wstring& path) { return Journal()->Remove(path); }

bool DeleteAtReboot(const std::wstring& path) {
  Journal()->WillChangeRestartOperations();
  if (::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
    return true;
  LOG(ERROR) << "delete " << Utf8(path) << " after reboot failed, ErrorID = "
             << ::GetLastError();
  return false;
}

void DeleteFolder(const std::wstring& path) {
  if (!base::DirectoryExists(path)) return;
  if (!Remove(path))
    LOG(ERROR) << "delete folder " << Utf8(path) << " failed, ErrorID = "
               << ::GetLastError();
}

void RemoveFolderIfEmpty(const std::wstring& path) {
  if (base::DirectoryExists(path)) Journal()->RemoveEmptyFolder(path);
}

// A file that cannot be deleted is moved aside under a new temporary name
// in its folder, so that the new version finds its place free, and that
// name is deleted at the next restart. When not even the move works (the
// file is held open) the file itself is deleted at the restart. An empty
// |move_failed_log| logs |move_log|, the name and " failed".
void MoveAsideAndDeleteAtReboot(const std::wstring& path,
                                const std::string& move_log,
                                const std::string& move_failed_log) {
  wchar_t aside[MAX_PATH] = {};
  const std::wstring folder = base::DirName(path);
  if (::GetTempFileNameW(folder.c_str(), L"del", 0, aside) &&
      ::MoveFileExW(path.c_str(), aside, MOVEFILE_REPLACE_EXISTING)) {
    LOG(INFO) << move_log << Utf8(aside);
    DeleteAtReboot(aside);
    return;
  }
  const DWORD error = ::GetLastError();
  LOG(ERROR) << (move_failed_log.empty() ? move_log + Utf8(aside) + " failed"
                                         : move_failed_log)
             << ", ErrorID = " << error;
  if (aside[0]) ::DeleteFileW(aside);
  DeleteAtReboot(path);
}

// Step 2: a library of this name beside the client's programs would be
// loaded in place of the system's.
void RemoveStrayMsimg32(const std::wstring& install_path) {
  if (install_path.empty()) return;
  const std::wstring path = base::JoinPath(install_path, L"Bin\\msimg32.dll");
  if (!IsPlainFile(path)) return;
  LOG(INFO) << "msimg32.dll Exists";
  if (Remove(path)) return;
  LOG(ERROR) << "delete msimg32.dll failed, ErrorID = " << ::GetLastError();
  MoveAsideAndDeleteAtReboot(path, "move msimg32.dll to ",
                             std::string());
}

// Step 3: the extraction needs a folder where this file stands.
void RemoveSafeBaseFile(const std::wstring& appdata) {
  const std::wstring path = base::JoinPath(appdata, setup::kSafeBaseFolder);
  if (!IsPlainFile(path)) return;
  LOG(INFO) << "safebase file Exists";
  if (Remove(path)) return;
  LOG(ERROR) << "delete safebase file failed, ErrorID = " << ::GetLastError();
  MoveAsideAndDeleteAtReboot(path, "move safebase file to ",
                             "move safebase file failed");
}

// Step 5: browser plug-ins an older version put into the browser's folder.
void RemoveBrowserPlugin(const std::wstring& local_appdata,
                         const std::wstring& name) {
  const std::wstring path =
      base::JoinPath(base::JoinPath(local_appdata, kBrowserPluginsFolder), name);
  if (!IsPlainFile(path)) return;
  LOG(INFO) << Utf8(name) << " file Exists";
  if (Remove(path)) return;
  LOG(ERROR) << "delete " << Utf8(name)
             << " file failed, delete after reboot, ErrorID = "
             << ::GetLastError();
  DeleteAtReboot(path);
}

// Step 6: the maker's old plug-ins below the common program files folder.
void RemoveCommonPlugins(const std::wstring& common_files) {
  const std::wstring browser_plugin =
      base::JoinPath(common_files, kCommonBrowserPlugin);
  if (IsPlainFile(browser_plugin)) {
    LOG(INFO) << "npchrome.dll file Exists";
    if (!Remove(browser_plugin)) {
      LOG(ERROR) << "delete npchrome.dll file failed, delete after reboot, "
                    "ErrorID = "
                 << ::GetLastError();
      DeleteAtReboot(browser_plugin);
    }
  }

  const std::wstring call_folder =
      base::JoinPath(common_files, kCommonCallPluginFolder);
  const std::wstring call_plugin =
      base::JoinPath(call_folder, kCommonCallPluginName);
  if (!IsPlainFile(call_plugin)) return;
  LOG(INFO) << "npvcall.dll file Exists";
  if (Remove(call_plugin)) {
    RemoveFolderIfEmpty(call_folder);
    return;
  }
  LOG(ERROR) << "delete npvcall.dll file failed, delete after reboot, "
                "ErrorID = "
             << ::GetLastError();
  // A folder is removed at the restart only when it is empty by then, so
  // the file goes first.
  if (DeleteAtReboot(call_plugin)) DeleteAtReboot(call_folder);
}

// Step 7: what a previous installation in another folder leaves there
// once its recorded files are gone.
void RemovePreviousFolderLeftovers(const std::wstring& previous_path) {
  const std::wstring bin = base::JoinPath(previous_path, setup::kBinFolder);
  DeleteFolder(base::JoinPath(bin, L"KZSSO"));
  RemoveFolderIfEmpty(bin);
  for (const wchar_t* folder : kPreviousPluginFolders)
    DeleteFolder(base::JoinPath(previous_path, folder));
  RemoveFolderIfEmpty(base::JoinPath(previous_path, L"Plugin"));
}

}  // namespace

void ClearInstallDir::Run(task_object::RuntimeObject*) {
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  const std::wstring local_appdata = base::ShellFolderPath(CSIDL_LOCAL_APPDATA);
  const std::wstring common_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON);
  const std::wstring install_path = FolderProperty(setup::kInstallPathKey);
  const std::wstring previous_path =
      FolderProperty(setup::kPreviousInstallPathKey);

  // A folder that could not be found leaves its steps out: the relative
  // paths below would otherwise name folders of the current directory.
  if (!appdata.empty()) {
    for (const wchar_t* folder : kStaleAppDataFolders)
      DeleteFolder(base::JoinPath(appdata, folder));
  }
  RemoveStrayMsimg32(install_path);
  if (!appdata.empty()) RemoveSafeBaseFile(appdata);
  if (!previous_path.empty())
    DeleteFolder(base::JoinPath(previous_path, kNetDiskPluginFolder));
  if (!local_appdata.empty()) {
    RemoveBrowserPlugin(local_appdata, L"npactivex.dll");
    RemoveBrowserPlugin(local_appdata, L"npchrome.dll");
  }
  if (!common_files.empty()) RemoveCommonPlugins(common_files);
  if (!previous_path.empty() && !install_path.empty() &&
      !base::PathsEqual(previous_path, install_path))
    RemovePreviousFolderLeftovers(previous_path);
}

}  // namespace uninstall

REGISTER_TASK_CLASS(uninstall::ClearInstallDir, "ClearInstallDir")
