#ifndef UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_WIN_H_
#define UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_WIN_H_

#include <windows.h>

#include <cstdint>

#include "util/file_security/file_security_helper.h"

// The Win32 security calls behind SystemAccessRightApi(). Each logs its
// failure with the Win32 error (error level) and returns false; every handle,
// SID and descriptor is released on every path. The parameter names appear
// in the assertion lines.
namespace file_security {

// Rights on |szPath| of the process token (|*pElevatedAccessRights|) and of
// the linked filtered token of an elevated administrator
// (|*pNotElevatedAccessRights|, equal to the first without one; Windows XP
// has none). Access checks for MAXIMUM_ALLOWED with the file mapping.
bool GetAccessMask(uint32_t* pElevatedAccessRights,
                   uint32_t* pNotElevatedAccessRights, const wchar_t* szPath);

// Enables or disables "SeTakeOwnershipPrivilege" in |token| (opened with
// TOKEN_ADJUST_PRIVILEGES). False also when the token lacks the privilege.
bool SetPrivilege(HANDLE token, bool enable);

// Makes BUILTIN\Administrators the owner of the existing |szPath|, holding
// the take-ownership privilege only for the call.
bool TakeOwnership(const wchar_t* szPath);

// Merge one explicit entry into the access list of the existing |szPath|,
// replacing the trustee's entries: Administrators get GENERIC_ALL, Users and
// the current user (thread token, else process token) GENERIC_READ |
// GENERIC_EXECUTE; inherited by files and folders below a directory. A
// missing path fails with last error ERROR_INVALID_PARAMETER (87); other
// failures leave their Win32 error as the last error.
bool AddAdministratorsExplicitAccess(const wchar_t* szPath);
bool AddUsersExplicitAccess(const wchar_t* szPath);
bool AddCurrentUserExplicitAccess(const wchar_t* szPath);

// Whether the process token is a member of BUILTIN\Administrators
// (S-1-5-32-544). A failing system call throws std::system_error with the
// Win32 error.
bool IsAdministrator();

}  // namespace file_security

#endif  // UTIL_FILE_SECURITY_FILE_SECURITY_HELPER_WIN_H_
