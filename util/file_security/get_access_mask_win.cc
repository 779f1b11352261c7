/*
 * Reports the rights the current process gets on a file or folder for two tokens: its own token,
 * and the restricted token linked to it when it runs as an elevated administrator. GetAccessMask
 * reads the path's descriptor and opens and duplicates the process token. It then asks
 * CheckMaximumAllowed for each token's widest grant. GetLinkedToken decides whether a second token
 * exists; without one, both outputs get the same mask. Failing calls are logged and return false
 * with neither output written, except the tolerated Vista case.
 */
#include <windows.h>
#include <aclapi.h>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "util/file_security/file_security_helper_win.h"
#include "util/file_security/security_win.h"

namespace file_security {

namespace {

using internal::ScopedLocalMemory;

// The standard file mapping of the generic rights.
GENERIC_MAPPING FileMapping() {
  // Generic read, write, execute and all map to the file-specific rights, so an entry granting
  // GENERIC_READ counts as FILE_GENERIC_READ in the check.
  return {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE,
          FILE_ALL_ACCESS};
}

// Asks the system for the widest mask |token| may have under |descriptor|; |which| only labels the
// log line, and |granted| is written only on success.
bool CheckMaximumAllowed(PSECURITY_DESCRIPTOR descriptor, HANDLE token,
                         const char* which, uint32_t* granted) {
  GENERIC_MAPPING mapping = FileMapping();
  // Room for the privileges an access check may report using.
  union {
    PRIVILEGE_SET set;
    // The union aligns the PRIVILEGE_SET and gives it room for eight further entries for the check
    // to report privileges into.
    BYTE bytes[sizeof(PRIVILEGE_SET) + 8 * sizeof(LUID_AND_ATTRIBUTES)];
  } privileges;
  DWORD privileges_size = sizeof(privileges);
  DWORD granted_access = 0;
  BOOL status = FALSE;
  // With MAXIMUM_ALLOWED the check puts into |granted_access| every right the descriptor allows
  // this token, with generic rights mapped through |mapping|.
  if (!::AccessCheck(descriptor, token, MAXIMUM_ALLOWED, &mapping,
                     &privileges.set, &privileges_size, &granted_access,
                     &status)) {
    LOG(ERROR) << "AccessCheck " << which << " failed with " << ::GetLastError();
    return false;
  }
  *granted = granted_access;
  return true;
}

// The linked token of an elevated administrator, or none. False when the
// system should have one and cannot give it.
bool GetLinkedToken(HANDLE token, base::ScopedHandle* linked) {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  if (!::GetVersionExW(&version)) {
    LOG(ERROR) << "GetVersionEx failed with " << ::GetLastError();
    return false;
  }
  // Before major version 6 there is no elevation and so no linked token; |linked| stays empty and
  // the caller continues.
  if (version.dwMajorVersion < 6) return true;

  TOKEN_ELEVATION_TYPE elevation_type = TokenElevationTypeDefault;
  DWORD size = 0;
  if (!::GetTokenInformation(token, TokenElevationType, &elevation_type,
                             sizeof(elevation_type), &size)) {
    LOG(ERROR) << "GetTokenInformation(TokenElevationType) failed with "
               << ::GetLastError();
    return false;
  }
  // Default (unsplit) and Limited tokens return with |linked| empty; only a fully elevated token
  // has its restricted partner fetched.
  if (elevation_type != TokenElevationTypeFull) return true;

  TOKEN_LINKED_TOKEN linked_token = {};
  if (!::GetTokenInformation(token, TokenLinkedToken, &linked_token,
                             sizeof(linked_token), &size)) {
    LOG(ERROR) << "GetTokenInformation(TokenLinkedToken) failed with "
               << ::GetLastError();
    if (version.dwMajorVersion == 6 && version.dwMinorVersion == 0) {
      LOG(INFO) << "Windows Vista can't get TokenLinkedToken, continue";
      return true;
    }
    return false;
  }
  linked->Set(linked_token.LinkedToken);
  return true;
}

}  // namespace

bool GetAccessMask(uint32_t* pElevatedAccessRights,
                   uint32_t* pNotElevatedAccessRights, const wchar_t* szPath) {
  DCHECK(pElevatedAccessRights);
  DCHECK(pNotElevatedAccessRights);
  if (!pElevatedAccessRights || !pNotElevatedAccessRights || !szPath)
    return false;

  PSECURITY_DESCRIPTOR raw_descriptor = nullptr;
  PSID owner = nullptr;
  PSID group = nullptr;
  PACL dacl = nullptr;
  // Owner and group are requested along with the access list because an access check needs both
  // present in the descriptor.
  const DWORD error = ::GetNamedSecurityInfoW(
      szPath, SE_FILE_OBJECT,
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
          DACL_SECURITY_INFORMATION,
      &owner, &group, &dacl, nullptr, &raw_descriptor);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "GetNamedSecurityInfo failed with " << error;
    return false;
  }
  const ScopedLocalMemory descriptor(raw_descriptor);

  HANDLE raw_token = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY,
                          &raw_token)) {
    LOG(ERROR) << "OpenProcessToken failed with " << ::GetLastError();
    return false;
  }
  const base::ScopedHandle token(raw_token);

  base::ScopedHandle linked_token;
  if (!GetLinkedToken(token.Get(), &linked_token)) return false;

  HANDLE raw_duplicate = nullptr;
  // The access check needs an impersonation token and the process token is a primary one, so a
  // copy at impersonation level is checked instead.
  if (!::DuplicateToken(token.Get(), SecurityImpersonation, &raw_duplicate)) {
    LOG(ERROR) << "DuplicateToken failed with " << ::GetLastError();
    return false;
  }
  const base::ScopedHandle duplicate(raw_duplicate);

  uint32_t elevated = 0;
  if (!CheckMaximumAllowed(descriptor.get(), duplicate.Get(), "Elevated",
                           &elevated)) {
    return false;
  }
  // Example: a standard user's token has type Default, no linked token is fetched, and both
  // outputs get the same mask.
  uint32_t not_elevated = elevated;
  if (linked_token.IsValid() &&
      !CheckMaximumAllowed(descriptor.get(), linked_token.Get(), "NotElevated",
                           &not_elevated)) {
    return false;
  }
  *pElevatedAccessRights = elevated;
  *pNotElevatedAccessRights = not_elevated;
  return true;
}

}  // namespace file_security
