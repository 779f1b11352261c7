#ifndef UTIL_FILE_SECURITY_SECURITY_WIN_H_
#define UTIL_FILE_SECURITY_SECURITY_WIN_H_

#include <windows.h>

#include <memory>
#include <vector>

// Owners of the memory the security calls hand out, and the SIDs and path
// test the helpers share.
namespace file_security::internal {

struct LocalFreeDeleter {
  void operator()(void* memory) const { ::LocalFree(memory); }
};
// A security descriptor or access list from GetNamedSecurityInfo or
// SetEntriesInAcl.
using ScopedLocalMemory = std::unique_ptr<void, LocalFreeDeleter>;

struct FreeSidDeleter {
  void operator()(void* sid) const { ::FreeSid(sid); }
};
using ScopedSid = std::unique_ptr<void, FreeSidDeleter>;

// BUILTIN\Administrators (S-1-5-32-544) or BUILTIN\Users (S-1-5-32-545).
// Null on failure, with the Win32 error as the last error.
ScopedSid BuiltinSid(DWORD alias_rid);

// The user SID of the thread token, else of the process token. Empty on
// failure, with the Win32 error as the last error.
std::vector<BYTE> CurrentUserSid();

// Asserts |szPath| and logs when it is null or names nothing; the last error
// is then ERROR_INVALID_PARAMETER.
bool IsExistingPath(const wchar_t* szPath);

}  // namespace file_security::internal

#endif  // UTIL_FILE_SECURITY_SECURITY_WIN_H_
