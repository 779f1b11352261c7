/*
 * Puts the real system calls behind ShutdownApi and the restart sequence that uses them.
 * RequestRestart opens the process token, enables the shutdown privilege on it, and only then asks
 * ExitWindowsEx for a reboot, stopping and logging at the first failure. ExecuteReboot runs that
 * sequence through the one process-wide SystemShutdown and ignores its result.
 */
#include "after_install/execute_reboot.h"

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "task/task_factory.h"

namespace after_install {

namespace {

class SystemShutdown : public ShutdownApi {
 public:
  bool OpenProcessToken(DWORD access, HANDLE* token, DWORD* error) override {
    if (::OpenProcessToken(::GetCurrentProcess(), access, token)) return true;
    *error = ::GetLastError();
    return false;
  }

  DWORD EnablePrivilege(HANDLE token, const wchar_t* privilege) override {
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The privilege name is first turned into its LUID; an unknown name such as SeNoSuchPrivilege
    // fails here and returns its error without touching the token.
    if (!::LookupPrivilegeValueW(nullptr, privilege,
                                 &privileges.Privileges[0].Luid)) {
      return ::GetLastError();
    }
    // The call succeeds even when the token lacks the privilege; only the
    // last error tells, on success and on failure alike.
    ::SetLastError(ERROR_SUCCESS);
    ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    return ::GetLastError();
  }

  bool ExitWindowsEx(UINT flags, DWORD reason, DWORD* error) override {
    if (::ExitWindowsEx(flags, reason)) return true;
    *error = ::GetLastError();
    return false;
  }
};

constexpr wchar_t kShutdownPrivilege[] = L"SeShutdownPrivilege";

}  // namespace

ShutdownApi* SystemShutdownApi() {
  // A function-local static, so every caller shares one stateless instance built on first use.
  static SystemShutdown api;
  return &api;
}

bool RequestRestart(ShutdownApi* api) {
  HANDLE raw_token = nullptr;
  DWORD error = ERROR_SUCCESS;
  if (!api->OpenProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw_token,
                             &error)) {
    LOG(ERROR) << "OpenProcessToken failed, error " << error;
    return false;
  }
  // The token is wrapped only after a successful open, so every later return, failed or not,
  // closes it.
  base::ScopedHandle token(raw_token);
  error = api->EnablePrivilege(token.Get(), kShutdownPrivilege);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "cannot enable " << base::WideToUTF8(kShutdownPrivilege)
               << ", error " << error << "; not restarting";
    return false;
  }
  if (!api->ExitWindowsEx(EWX_REBOOT, 0, &error)) {
    LOG(ERROR) << "ExitWindowsEx(EWX_REBOOT) failed, error " << error;
    return false;
  }
  LOG(INFO) << "restart of Windows requested";
  return true;
}

void ExecuteReboot::Run(task_object::RuntimeObject*) {
  // The result is dropped because RequestRestart has already logged any failure.
  RequestRestart(SystemShutdownApi());
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::ExecuteReboot, "ExecuteReboot")
