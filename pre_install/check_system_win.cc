/*
 * Fills the setup context and the install report for later steps and brings up the Windows
 * Installer service. Run calls four helpers in turn; none returns a status, so a failure in one is
 * only logged and the next still runs. The registry helpers use the product key and the sibling
 * client's key under HKLM. The service helper escalates step by step, pausing half a second after
 * each late start attempt.
 */
#include "pre_install/check_system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/scoped_handle_win.h"
#include "base/shell_folder_win.h"
#include "base/system_program_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

namespace {

constexpr wchar_t kInstallTimesValue[] = L"nInstallTimes";
constexpr wchar_t kSetupFamilyValue[] = L"GantrySetup2012";
constexpr wchar_t kSiblingClientKey[] = L"SOFTWARE\\Orvane\\Lumo2009";
constexpr wchar_t kInstallerService[] = L"MSIServer";
constexpr wchar_t kInstallerProgram[] = L"msiexec.exe";
constexpr DWORD kServiceSettleMs = 500;

void CountInstallation() {
  base::RegKey key;
  const LONG status =
      key.Create(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ | KEY_WRITE);
  // The count stays 0 when the key cannot be created or opened, and the report still receives that
  // 0.
  DWORD count = 0;
  if (status == ERROR_SUCCESS) {
    // A missing or unreadable value restarts the count, so the first installation writes 1; a
    // stored 3 becomes 4.
    if (key.ReadDword(kInstallTimesValue, &count) != ERROR_SUCCESS) count = 0;
    ++count;
    key.WriteDword(kInstallTimesValue, count);
  } else {
    LOG(ERROR) << "open reg: HKLM\\" << base::WideToUTF8(setup::kProductKey)
               << " failed, ErrorID = " << status;
  }
  data_report::InstallResult::GetInstance()->SetInstallTimes(count);
}

void ReadShortcutChoices() {
  base::RegKey key;
  // Both choices default to 1, and each falls back to 1 on its own when the key or its value
  // cannot be read.
  DWORD desktop = 1;
  DWORD quick_launch = 1;
  if (key.Open(HKEY_LOCAL_MACHINE, kSiblingClientKey, KEY_READ) == ERROR_SUCCESS) {
    if (key.ReadDword(setup::kShortcutDesktopValue, &desktop) != ERROR_SUCCESS)
      desktop = 1;
    if (key.ReadDword(setup::kShortcutQuickLaunchValue, &quick_launch) !=
        ERROR_SUCCESS)
      quick_launch = 1;
  }
  setup::SetupContext::SetInt(setup::kShortcutDesktopKey, static_cast<int32_t>(desktop));
  setup::SetupContext::SetInt(setup::kShortcutQuickLaunchKey,
                              static_cast<int32_t>(quick_launch));
}

void FindPreviousInstallation() {
  base::RegKey key;
  std::wstring install;
  if (key.Open(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ) == ERROR_SUCCESS &&
      key.HasValue(kSetupFamilyValue)) {
    key.ReadString(setup::kInstallPathValue, &install);
    setup::SetupContext::SetString(setup::kPreviousInstallTypeKey, setup::kNewSetup);
    setup::SetupContext::SetWString(setup::kPreviousInstallPathKey,
                                    base::StripTrailingSeparators(install));
    LOG(INFO) << "previous installation in " << base::WideToUTF8(install);
    return;
  }
  const std::wstring program_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES);
  // Without a Program Files folder neither context key is set by this step.
  if (program_files.empty()) {
    DCHECK(false);
    return;
  }
  setup::SetupContext::SetString(setup::kPreviousInstallTypeKey, setup::kNone);
  setup::SetupContext::SetWString(setup::kPreviousInstallPathKey,
                                  base::JoinPath(program_files, setup::kProductFolder));
}

bool IsRunning(SC_HANDLE service) {
  SERVICE_STATUS status = {};
  return ::QueryServiceStatus(service, &status) &&
         status.dwCurrentState == SERVICE_RUNNING;
}

void RunInstaller(const wchar_t* arguments) {
  const std::wstring msiexec = base::SystemProgramPath(kInstallerProgram);
  // msiexec is launched hidden and not waited for; the fixed pause, taken even when its path is
  // empty, gives it time before the next step.
  if (!msiexec.empty())
    ::ShellExecuteW(nullptr, L"open", msiexec.c_str(), arguments, nullptr, SW_HIDE);
  ::Sleep(kServiceSettleMs);
}

void EnsureInstallerService() {
  base::ScopedServiceHandle manager(
      ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager.IsValid()) {
    LOG(ERROR) << "OpenSCManager failed, ErrorID = " << ::GetLastError();
    return;
  }
  base::ScopedServiceHandle service(::OpenServiceW(
      manager.Get(), kInstallerService,
      SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_CHANGE_CONFIG));
  if (!service.IsValid()) {
    LOG(ERROR) << "OpenService MSIServer failed, ErrorID = " << ::GetLastError();
    return;
  }
  // A service already running, or started at the first try, ends the check here with no pause.
  if (IsRunning(service.Get()) || ::StartServiceW(service.Get(), 0, nullptr)) return;
  LOG(WARNING) << "StartService MSIServer failed, ErrorID = " << ::GetLastError();
  ::ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, SERVICE_AUTO_START,
                         SERVICE_NO_CHANGE, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
  ::StartServiceW(service.Get(), 0, nullptr);
  ::Sleep(kServiceSettleMs);
  // Reached after setting the start type to automatic, starting again and pausing; only a service
  // still not running now is unregistered and registered again.
  if (IsRunning(service.Get())) return;
  LOG(WARNING) << "MSIServer still not running, registering it again";
  // Unregistering comes before registering, each with its own pause, so the worst case spends four
  // half-second pauses, two seconds in all.
  RunInstaller(L"/unregserver");
  RunInstaller(L"/regserver");
  ::StartServiceW(service.Get(), 0, nullptr);
  ::Sleep(kServiceSettleMs);
}

}  // namespace

// No helper reads what another one writes, so the order only decides the order of their log lines
// and context writes.
void CheckSystem::Run(task_object::RuntimeObject*) {
  CountInstallation();
  ReadShortcutChoices();
  FindPreviousInstallation();
  EnsureInstallerService();
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckSystem, "CheckSystem")
