/*
 * Checks, with helper tools the run extracted, whether the C runtime, MFC and ATL libraries load,
 * and runs the runtime installer for those that do not. DisableLumoProtect::Run hands the SysDir
 * folder below the temp path to RuntimeCheck, whose Run checks that the installer, checker, owner
 * window and three probes exist, then probes and installs. Each load or start first opens the file
 * through VerifiedFile and keeps it open while in use. Results go only to the report's runtime
 * flags and the log.
 */
#include "pre_install/disable_lumoprotect.h"

#include <windows.h>

#include <string>

#include "base/launch_command_line.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "util/extracted_files/verified_file_win.h"

namespace install {

namespace {

constexpr wchar_t kToolsFolder[] = L"SysDir";
constexpr wchar_t kInstaller[] = L"InstAsm.exe";
constexpr wchar_t kChecker[] = L"Check\\RuntimeCheck.exe";
constexpr wchar_t kCrtProbe[] = L"Check\\crt_c.dll";
constexpr wchar_t kMfcProbe[] = L"Check\\mfc2_c.dll";
constexpr wchar_t kAtlProbe[] = L"Check\\atl2_c.dll";

// Installer type masks.
constexpr unsigned kCrtType = 2;
// The masks are ORed into one type argument: CRT alone passes 2, and a run where all three fail
// passes 2 | 0xC | 1 = 0xF to the second installer start.
constexpr unsigned kMfcType = 0xC;
constexpr unsigned kAtlType = 1;

// Report flags.
constexpr unsigned kCrtUnusable = 0x1;
constexpr unsigned kAtlUnusable = 0x2;
constexpr unsigned kMfcUnusable = 0x4;
constexpr unsigned kCrtStillUnusable = 0x8;
constexpr unsigned kAtlStillUnusable = 0x10;
constexpr unsigned kMfcStillUnusable = 0x20;
constexpr unsigned kInstallerMissing = 0x40;
constexpr unsigned kCheckerMissing = 0x80;
constexpr unsigned kProbeMissing = 0x100;
constexpr unsigned kNoWindow = 0x200;
constexpr unsigned kCrtInstallerNotStarted = 0x400;
constexpr unsigned kInstallerNotStarted = 0x800;

// The installer is waited for, but a hung one must not hold the setup for
// ever.
constexpr DWORD kInstallerWaitMs = 10 * 60 * 1000;

bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Loads the probe into this elevated process only when it is what this run
// extracted, held unchanged while it loads.
bool CanLoad(const std::wstring& library) {
  extracted_files::VerifiedFile verified;
  // A file that fails verification counts as unloadable, exactly like a real load failure, and so
  // leads to an installer run.
  if (!verified.Open(library)) return false;
  HMODULE module = ::LoadLibraryW(library.c_str());
  if (!module) return false;
  ::FreeLibrary(module);
  return true;
}

void Flag(unsigned flags) {
  data_report::InstallResult::GetInstance()->AddRuntimeFlags(flags);
}

class RuntimeCheck {
 public:
  explicit RuntimeCheck(const std::wstring& tools) : tools_(tools) {}

  bool Run();

 private:
  std::wstring At(const wchar_t* relative) const {
    return base::JoinPath(tools_, relative);
  }
  // Runs the installer for |type| and waits; false (error logged by the
  // caller) when it cannot be started.
  bool RunInstaller(unsigned type, DWORD* error);

  std::wstring tools_;
  // Stays null in a silent run without the progress window and is then passed to the installer as
  // 0.
  HWND owner_ = nullptr;
};

bool RuntimeCheck::Run() {
  if (!FileExists(At(kInstaller))) {
    LOG(ERROR) << "InstAsm path not exist";
    Flag(kInstallerMissing);
    return false;
  }
  if (!FileExists(At(kChecker))) {
    LOG(ERROR) << "runtime check path not exist";
    Flag(kCheckerMissing);
    return false;
  }
  owner_ = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  // A missing progress window ends the check except in silent mode, where the installer gets no
  // owner.
  if (!::IsWindow(owner_)) {
    std::string mode;
    setup::SetupContext::GetString(setup::kInstallModeKey, &mode);
    if (mode != setup::kInstallModeSilent) {
      LOG(ERROR) << "window handle not exist";
      Flag(kNoWindow);
      return false;
    }
    owner_ = nullptr;
  }
  // All three probes must exist before any is loaded; one missing file ends the check with a
  // single flag and no installer run.
  if (!FileExists(At(kCrtProbe)) || !FileExists(At(kMfcProbe)) ||
      !FileExists(At(kAtlProbe))) {
    LOG(ERROR) << "failed to check C runtime library, file doesn't exist. "
                  "crt_dll_path: "
               << base::WideToUTF8(At(kCrtProbe))
               << " atl_dll_path: " << base::WideToUTF8(At(kAtlProbe))
               << " mfc_dll_path: " << base::WideToUTF8(At(kMfcProbe));
    Flag(kProbeMissing);
    return false;
  }

  // SEM_FAILCRITICALERRORS keeps the system from showing its own error box when a probe fails to
  // load; the previous mode is restored after the installs.
  const UINT previous_mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
  unsigned type = 0;
  DWORD error = 0;
  if (!CanLoad(At(kCrtProbe))) {
    Flag(kCrtUnusable);
    LOG(INFO) << "need to install _RT_CRT_";
    // The CRT is installed on its own before MFC and ATL are probed; a failed start here is
    // flagged but does not make the check return false.
    if (!RunInstaller(kCrtType, &error)) {
      LOG(ERROR) << "failed to startProcessToInstallRT() to install _RT_CRT_, "
                    "failed error code = "
                 << error;
      Flag(kCrtInstallerNotStarted);
    }
    // type keeps the CRT bit, so a later MFC or ATL install includes it again: CRT and ATL failing
    // gives runs with 2 and then 3.
    type = kCrtType;
  }
  const bool mfc_failed = !CanLoad(At(kMfcProbe));
  const bool atl_failed = !CanLoad(At(kAtlProbe));
  if (mfc_failed) {
    type |= kMfcType;
    Flag(kMfcUnusable);
  }
  if (atl_failed) {
    type |= kAtlType;
    Flag(kAtlUnusable);
  }
  bool ok = true;
  if (mfc_failed || atl_failed) {
    LOG(INFO) << "need to install rtcType = " << type;
    if (!RunInstaller(type, &error)) {
      LOG(ERROR) << "failed to startProcessToInstallRT(): in [if "
                    "(needToInstallRuntime)], failed error code = "
                 << error;
      Flag(kInstallerNotStarted);
      ok = false;
    }
  }
  ::SetErrorMode(previous_mode);
  // The re-probe follows only an MFC or ATL install, so a run where only the CRT failed never sets
  // a still-unusable flag.
  if (mfc_failed || atl_failed) {
    const UINT mode = ::SetErrorMode(SEM_FAILCRITICALERRORS);
    if (!CanLoad(At(kCrtProbe))) Flag(kCrtStillUnusable);
    if (!CanLoad(At(kAtlProbe))) Flag(kAtlStillUnusable);
    if (!CanLoad(At(kMfcProbe))) Flag(kMfcStillUnusable);
    const UINT replaced = ::SetErrorMode(mode);
    // Checks that the error mode was not changed between setting and restoring it.
    DCHECK(replaced == SEM_FAILCRITICALERRORS);
  }
  return ok;
}

bool RuntimeCheck::RunInstaller(unsigned type, DWORD* error) {
  const std::wstring installer = At(kInstaller);
  // Both programs held unchanged from their check until the installer,
  // which starts the checker, has ended.
  extracted_files::VerifiedFile verified_installer;
  extracted_files::VerifiedFile verified_checker;
  if (!verified_installer.Open(installer) || !verified_checker.Open(At(kChecker))) {
    *error = ERROR_INVALID_DATA;
    return false;
  }
  // The arguments are the tools folder, the checker path, the owner window as a decimal number and
  // the type mask, such as 0 and 12 for MFC in a silent run.
  std::wstring command = base::BuildCommandLine(
      installer, {tools_, At(kChecker),
                  std::to_wstring(reinterpret_cast<uintptr_t>(owner_)),
                  std::to_wstring(type)});
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the command buffer, hence data() on a non-const string; the
  // tools folder is the installer's working directory.
  if (!::CreateProcessW(installer.c_str(), command.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, tools_.c_str(), &startup, &process)) {
    *error = ::GetLastError();
    return false;
  }
  ::CloseHandle(process.hThread);
  base::ScopedHandle handle(process.hProcess);
  // A timeout is only logged and still counts as started, so the setup goes on after ten minutes;
  // both files stay held until the return.
  if (::WaitForSingleObject(handle.Get(), kInstallerWaitMs) != WAIT_OBJECT_0)
    LOG(ERROR) << "runtime installer still running, going on";
  return true;
}

}  // namespace

void DisableLumoProtect::Run(task_object::RuntimeObject*) {
  std::wstring temp;
  const bool result =
      setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &temp);
  DCHECK(result);
  // The result only decides this log line; nothing is stored in the setup context for the flow.
  if (!RuntimeCheck(base::JoinPath(temp, kToolsFolder)).Run())
    LOG(ERROR) << "install runtime failed";
}

}  // namespace install

REGISTER_TASK_CLASS(install::DisableLumoProtect, "DisableLumoProtect")
