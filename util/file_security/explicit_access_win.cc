/*
 * Grants one explicit allow entry on a path to BUILTIN\Administrators, BUILTIN\Users or the
 * current user. Each public call builds the trustee's SID and passes it to SetExplicitAccess. That
 * function reads the path's current access list, merges the new entry in with SET_ACCESS, and
 * writes the merged list back.
 */
#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "util/file_security/file_security_helper_win.h"
#include "util/file_security/security_win.h"

namespace file_security {

namespace {

using internal::ScopedLocalMemory;

// Replaces |sid|'s entries in the access list of |szPath| by one allowing
// |access|.
bool SetExplicitAccess(const wchar_t* szPath, PSID sid, TRUSTEE_TYPE type,
                       DWORD access) {
  // A missing path fails here, before any security call; per the header, this leaves
  // ERROR_INVALID_PARAMETER as the last error.
  if (!internal::IsExistingPath(szPath)) return false;
  std::wstring own_file(szPath);

  PACL old_dacl = nullptr;
  PSECURITY_DESCRIPTOR raw_descriptor = nullptr;
  DWORD error = ::GetNamedSecurityInfoW(own_file.c_str(), SE_FILE_OBJECT,
                                        DACL_SECURITY_INFORMATION, nullptr,
                                        nullptr, &old_dacl, nullptr,
                                        &raw_descriptor);
  // The Get/Set security calls return their error instead of setting the last error, so each
  // failure copies it into the last error for callers.
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "GetNamedSecurityInfo Error " << error;
    ::SetLastError(error);
    return false;
  }
  // The descriptor owns the memory old_dacl points into, so it must stay alive until
  // SetEntriesInAcl has copied the old entries.
  const ScopedLocalMemory descriptor(raw_descriptor);

  EXPLICIT_ACCESS_W entry = {};
  entry.grfAccessPermissions = access;
  // SET_ACCESS drops the trustee's existing entries and adds this one, so repeating a grant does
  // not pile up entries.
  entry.grfAccessMode = SET_ACCESS;
  // Files and folders created below a directory inherit the grant.
  entry.grfInheritance = base::DirectoryExists(own_file)
                             ? OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE
                             : OBJECT_INHERIT_ACE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = type;
  entry.Trustee.ptstrName = static_cast<LPWSTR>(sid);

  PACL raw_new_dacl = nullptr;
  error = ::SetEntriesInAclW(1, &entry, old_dacl, &raw_new_dacl);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "SetEntriesInAcl Error " << error;
    ::SetLastError(error);
    return false;
  }
  const ScopedLocalMemory new_dacl(raw_new_dacl);

  error = ::SetNamedSecurityInfoW(own_file.data(), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  raw_new_dacl, nullptr);
  if (error != ERROR_SUCCESS) {
    LOG(ERROR) << "SetNamedSecurityInfo Error " << error;
    ::SetLastError(error);
    return false;
  }
  return true;
}

// Builds the SID of a BUILTIN alias from its relative ID, for example DOMAIN_ALIAS_RID_ADMINS for
// Administrators.
bool AddBuiltinGroupAccess(const wchar_t* szPath, DWORD alias_rid,
                           DWORD access) {
  const internal::ScopedSid sid = internal::BuiltinSid(alias_rid);
  if (!sid) {
    LOG(ERROR) << "AllocateAndInitializeSid failed with " << ::GetLastError();
    return false;
  }
  return SetExplicitAccess(szPath, sid.get(), TRUSTEE_IS_WELL_KNOWN_GROUP,
                           access);
}

}  // namespace

bool AddAdministratorsExplicitAccess(const wchar_t* szPath) {
  return AddBuiltinGroupAccess(szPath, DOMAIN_ALIAS_RID_ADMINS, GENERIC_ALL);
}

bool AddUsersExplicitAccess(const wchar_t* szPath) {
  return AddBuiltinGroupAccess(szPath, DOMAIN_ALIAS_RID_USERS,
                               GENERIC_READ | GENERIC_EXECUTE);
}

bool AddCurrentUserExplicitAccess(const wchar_t* szPath) {
  std::vector<BYTE> sid = internal::CurrentUserSid();
  if (sid.empty()) {
    LOG(ERROR) << "GetCurrentUserSID failed with " << ::GetLastError();
    return false;
  }
  return SetExplicitAccess(szPath, sid.data(), TRUSTEE_IS_USER,
                           GENERIC_READ | GENERIC_EXECUTE);
}

}  // namespace file_security
