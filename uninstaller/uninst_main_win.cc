// VelaUninst.exe: removes the installation it lies in, from the uninstall
// record beside it. Started plainly (from the system's list of programs)
// it asks once; with "/S" (also "/s", "-S", "--s", ...) it asks nothing.
// Switches and exit codes: uninstaller_options.h.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/dll_search_win.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "deploy/deploy_switches.h"
#include "removal/removal_scopes_win.h"
#include "removal/rollback_places_win.h"
#include "rollback/interrupted_runs_win.h"
#include "setup/product_names.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"
#include "uninstaller/uninstaller_options.h"
#include "uninstaller/uninstaller_win.h"

namespace {

constexpr wchar_t kCaption[] = L"[ProductName] 卸载";
constexpr wchar_t kQuestion[] =
    L"确定要从此计算机中删除[ProductName]及其组件吗？\n您自己的文件不会被删除。";
constexpr wchar_t kNothingToRemove[] =
    L"此文件夹中没有[ProductName]的安装记录，没有可以卸载的内容。";
constexpr wchar_t kInterruptedUndone[] =
    L"[ProductName]未完成的安装已撤销，已从此计算机中删除。";

void InitUninstallLogging(const std::wstring& log_file) {
  logging::LoggingSettings settings;
  settings.logging_dest = logging::LOG_TO_ALL;
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (!log_file.empty()) {
    ::SHCreateDirectoryExW(nullptr, base::DirName(log_file).c_str(), nullptr);
    settings.log_file = log_file;
  } else if (!appdata.empty()) {
    const std::wstring folder = base::JoinPath(appdata, setup::kLogFolder);
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    settings.log_file = base::JoinPath(folder, setup::kUninstallerLogFileName);
  } else {
    settings.logging_dest = logging::LOG_TO_SYSTEM_DEBUG_LOG;
  }
  settings.lock_log = logging::LOCK_LOG_FILE;
  settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;
  settings.dcheck_state = logging::DISABLE_DCHECK;
  logging::InitLogging(settings);
  logging::SetLogItems(true, true, true, true);
}

std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(
        nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The skinned box, or the system's when the skin cannot load.
int Ask(const wchar_t* text, UINT type) {
  ui::SkinResources* skin = ui::SkinResources::GetInstance();
  if (!skin->StartGdiPlus() || !skin->Load(::GetModuleHandleW(nullptr)))
    LOG(WARNING) << "skin not loaded: the system's message box asks";
  return ui::SkinMessageBox(text, kCaption, nullptr, type);
}

uninstaller::ExitCode Run(const uninstaller::UninstallerOptions& options) {
  const bool silent = options.silent;
  for (const std::string& problem : options.problems) LOG(WARNING) << problem;
  if (options.no_restart) LOG(INFO) << "norestart: nothing here restarts the computer";
  // A setup run that was cut off is put back first, so that what follows
  // sees the installation as it was before that run.
  const rollback::InterruptedRuns undone = install::RollBackInterruptedRuns();
  const std::wstring exe_path = OwnPath();
  LOG(INFO) << "uninstaller " << base::WideToUTF8(exe_path)
            << (silent ? " (silent)" : "");
  if (exe_path.empty()) {
    LOG(ERROR) << "own path unknown, ErrorID = " << ::GetLastError();
    return uninstaller::kExitNothingToDo;
  }
  install::UninstallRecord record;
  if (!uninstaller::ReadInstallationRecord(base::DirName(exe_path), &record)) {
    // An interrupted first installation has no record: undoing it was the
    // removal (what is in use, this program too, goes at the restart).
    if (undone.rolled_back > 0) {
      LOG(INFO) << "an interrupted installation was undone: nothing else to remove";
      if (!silent) Ask(kInterruptedUndone, MB_OK | MB_ICONINFORMATION);
      return uninstaller::kExitRemoved;
    }
    if (!silent) Ask(kNothingToRemove, MB_OK | MB_ICONINFORMATION);
    return uninstaller::kExitNothingToDo;
  }
  if (!silent && Ask(kQuestion, MB_YESNO | MB_ICONWARNING) != IDYES) {
    LOG(INFO) << "the user declined: nothing removed";
    return uninstaller::kExitDeclined;
  }
  uninstaller::RemoveInstallation(exe_path, record);
  LOG(INFO) << "uninstall finished";
  return uninstaller::kExitRemoved;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init(deploy::PathSwitchNames());
    const uninstaller::UninstallerOptions options =
        uninstaller::ReadUninstallerOptions(*base::CommandLine::ForCurrentProcess());
    InitUninstallLogging(options.log_file);
    // The entry point has restricted the search already; this says how.
    base::RestrictDllSearchAndLog();
    exit_code = uninstaller::UninstallerExitCode(Run(options), options.exit_codes);
    LOG(INFO) << "exit code " << exit_code;
  }
  base::CommandLine::Reset();
  return exit_code;
}
