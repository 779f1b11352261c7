#ifndef AFTER_INSTALL_EXECUTE_REBOOT_H_
#define AFTER_INSTALL_EXECUTE_REBOOT_H_

#include <windows.h>

#include "task/task_base.h"

namespace after_install {

// The system calls a restart of Windows takes. Tests pass their own to
// RequestRestart(); the task uses SystemShutdownApi().
class ShutdownApi {
 public:
  virtual ~ShutdownApi() = default;
  // Opens this process's token with |access|. On failure returns false with
  // the Win32 error in |*error|; on success the caller owns |*token|.
  virtual bool OpenProcessToken(DWORD access, HANDLE* token, DWORD* error) = 0;
  // Enables |privilege| (alone) on |token|; returns the thread's last
  // error after the adjustment: ERROR_SUCCESS only when the token holds the
  // privilege and it is now enabled (ERROR_NOT_ALL_ASSIGNED when it does
  // not hold it).
  virtual DWORD EnablePrivilege(HANDLE token, const wchar_t* privilege) = 0;
  // ExitWindowsEx(|flags|, |reason|). On failure returns false with the
  // Win32 error in |*error|.
  virtual bool ExitWindowsEx(UINT flags, DWORD reason, DWORD* error) = 0;
};

// The real calls.
ShutdownApi* SystemShutdownApi();

// Enables the shutdown privilege and asks Windows to restart. Nothing is
// asked when the token cannot be opened or the privilege not enabled.
// Returns whether the restart was asked for and accepted; every failure is
// logged with its Win32 error.
bool RequestRestart(ShutdownApi* api);

// Restarts Windows after the user agreed to it (the flow routes here only
// on "Reboot" = "true"). The run then ends normally while Windows
// restarts; without the privilege nothing happens and nothing is shown.
class ExecuteReboot : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_EXECUTE_REBOOT_H_
