// VelaUninst.exe: removes the installation it lies in, from the uninstall
// record beside it (or, without one, from the file list it carries).
// Started plainly (from the system's list of programs) it asks once and
// shows its progress; with "/S" (also "/s", "-S", "--s", ...) it asks
// nothing but, as the setup's silent run does, whether to close a running
// client. Switches and exit codes: uninstaller_options.h.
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
#include "removal/rollback_places_win.h"
#include "rollback/interrupted_runs_win.h"
#include "setup/product_names.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"
#include "uninstaller/close_client_win.h"
#include "uninstaller/progress_window_win.h"
#include "uninstaller/uninstaller_options.h"
#include "uninstaller/uninstaller_win.h"
#include "util/client_process/client_process_win.h"
#include "util/firewall/firewall_policy.h"

namespace {

constexpr wchar_t kQuestion[] =
    L"确定要从此计算机中删除[ProductName]及其组件吗？\n您自己的文件不会被删除。";
constexpr wchar_t kNothingToRemove[] =
    L"此文件夹中没有[ProductName]的安装记录，没有可以卸载的内容。";
constexpr wchar_t kInterruptedUndone[] =
    L"[ProductName]未完成的安装已撤销，已从此计算机中删除。";
constexpr wchar_t kRestartNote[] =
    L"[ProductName]已卸载。部分文件正在使用，将在重新启动计算机后删除。";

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

// The skin of the boxes and the progress window; without it the system's
// boxes ask.
void LoadSkin() {
  ui::SkinResources* skin = ui::SkinResources::GetInstance();
  if (!skin->StartGdiPlus() || !skin->Load(::GetModuleHandleW(nullptr)))
    LOG(WARNING) << "skin not loaded: the system's message box asks";
}

int Ask(const wchar_t* text, UINT type) {
  return ui::SkinMessageBox(text, ui::kUninstallerCaption, nullptr, type);
}

// The removal, shown in the progress window unless |silent|.
uninstaller::RemovalOutcome Remove(const std::wstring& exe_path,
                                   const install::UninstallRecord& record, bool silent) {
  firewall::SystemFirewallPolicy firewall;
  uninstaller::RemovalOutcome outcome;
  const auto remove = [&](const uninstaller::ProgressCallback& progress) {
    outcome = uninstaller::RemoveInstallation(exe_path, record, &firewall, progress);
  };
  if (silent)
    remove(uninstaller::ProgressCallback());
  else
    uninstaller::RunWithProgressWindow(remove);
  return outcome;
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
  // A silent run shows a box only when the client runs and must be asked
  // about; otherwise it starts no drawing library at all.
  if (!silent || client_process::IsMakerProcessRunning(setup::kClientExeName, nullptr))
    LoadSkin();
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
  if (!uninstaller::CloseRunningClient(base::DirName(exe_path))) {
    LOG(INFO) << "the client keeps running: nothing removed";
    return uninstaller::kExitDeclined;
  }
  const uninstaller::RemovalOutcome outcome = Remove(exe_path, record, silent);
  if (!silent && outcome.complete && outcome.restart_needed)
    Ask(kRestartNote, MB_OK | MB_ICONINFORMATION);
  LOG(INFO) << "uninstall finished" << (outcome.complete ? "" : ", incomplete");
  return outcome.complete ? uninstaller::kExitRemoved : uninstaller::kExitIncomplete;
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
