/*
 * Makes BUILTIN\Administrators the owner of an existing file or folder. TakeOwnership checks the
 * path and opens the process token. It then holds the take-ownership privilege through
 * ScopedTakeOwnershipPrivilege while it sets the owner, and the guard drops the privilege when it
 * goes out of scope. SetPrivilege turns that one privilege on or off in a token and is what the
 * guard calls at both ends.
 */
#include <windows.h>
#include <aclapi.h>

#include <string>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "util/file_security/file_security_helper_win.h"
#include "util/file_security/security_win.h"

namespace file_security {

namespace {

// Holds the take-ownership privilege for as long as it lives.
class ScopedTakeOwnershipPrivilege {
 public:
  explicit ScopedTakeOwnershipPrivilege(HANDLE token)
      : token_(token), enabled_(SetPrivilege(token, true)) {}
  // Only a privilege this guard turned on is turned off again; a failed enable leaves the token
  // untouched at destruction.
  ~ScopedTakeOwnershipPrivilege() {
    if (enabled_ && !SetPrivilege(token_, false))
      LOG(ERROR) << "Failed SetPrivilege call unexpectedly.";
  }
  ScopedTakeOwnershipPrivilege(const ScopedTakeOwnershipPrivilege&) = delete;
  ScopedTakeOwnershipPrivilege& operator=(const ScopedTakeOwnershipPrivilege&) =
      delete;

  bool enabled() const { return enabled_; }

 private:
  HANDLE token_;
  bool enabled_;
};

}  // namespace

bool SetPrivilege(HANDLE token, bool enable) {
  LUID luid = {};
  if (!::LookupPrivilegeValueW(nullptr, SE_TAKE_OWNERSHIP_NAME, &luid)) {
    LOG(ERROR) << "LookupPrivilegeValue failed with " << ::GetLastError();
    return false;
  }
  TOKEN_PRIVILEGES privileges = {};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Luid = luid;
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!::AdjustTokenPrivileges(token, FALSE, &privileges, sizeof(privileges),
                               nullptr, nullptr)) {
    LOG(ERROR) << "AdjustTokenPrivileges failed with " << ::GetLastError();
    return false;
  }
  // AdjustTokenPrivileges succeeds even when the token lacks the privilege, reporting that only
  // through this last error.
  if (::GetLastError() == ERROR_NOT_ALL_ASSIGNED) {
    LOG(ERROR) << "he token does not have the specified privilege.";
    return false;
  }
  return true;
}

bool TakeOwnership(const wchar_t* szPath) {
  if (!internal::IsExistingPath(szPath)) return false;
  // SetNamedSecurityInfoW takes a writable name.
  std::wstring own_file(szPath);

  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES,
                          &raw_token)) {
    LOG(ERROR) << "OpenProcessToken failed with " << ::GetLastError();
    return false;
  }
  const base::ScopedHandle token(raw_token);
  // Declared after |token|, so it is destroyed first and the privilege is dropped while the handle
  // is still open.
  const ScopedTakeOwnershipPrivilege privilege(token.Get());
  if (!privilege.enabled()) {
    LOG(ERROR) << "You must be logged on as Administrator.";
    return false;
  }
  const internal::ScopedSid administrators =
      internal::BuiltinSid(DOMAIN_ALIAS_RID_ADMINS);
  if (!administrators) {
    LOG(ERROR) << "AllocateAndInitializeSid failed with " << ::GetLastError();
    return false;
  }
  const DWORD error =
      ::SetNamedSecurityInfoW(own_file.data(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION, administrators.get(),
                              nullptr, nullptr, nullptr);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "Could not set owner. Error: " << error;
    ::SetLastError(error);
    return false;
  }
  return true;
}

}  // namespace file_security
