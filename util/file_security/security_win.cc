/*
 * Builds the SIDs the file security helpers grant and compare against, and checks a path before it
 * is changed. Each function reports failure through its return value and the last error rather
 * than by throwing.
 */
#include "util/file_security/security_win.h"

#include "base/file_util.h"
#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace file_security::internal {

ScopedSid BuiltinSid(DWORD alias_rid) {
  SID_IDENTIFIER_AUTHORITY nt_authority = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  // Two subauthorities, the builtin domain and then |alias_rid|, give the SID of that builtin
  // group.
  if (!::AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  alias_rid, 0, 0, 0, 0, 0, 0, &sid)) {
    return ScopedSid();
  }
  return ScopedSid(sid);
}

std::vector<BYTE> CurrentUserSid() {
  HANDLE raw_token = nullptr;
  // OpenAsSelf TRUE checks access against the process's own context; a thread that is not
  // impersonating has no token, and the process token is used instead.
  if (!::OpenThreadToken(::GetCurrentThread(), TOKEN_QUERY, TRUE, &raw_token) &&
      !::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw_token)) {
    return {};
  }
  base::ScopedHandle token(raw_token);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  // The sizing call is meant to fail; any error other than a short buffer ends here with an empty
  // result.
  if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
  // TOKEN_USER holds pointers, so the buffer must be aligned for them.
  std::vector<TOKEN_USER> buffer(size / sizeof(TOKEN_USER) + 1);
  // Example: 44 bytes with a 16-byte TOKEN_USER gives 44 / 16 + 1 = 3 elements, 48 bytes.
  if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
    return {};
  const PSID sid = buffer[0].User.Sid;
  const BYTE* bytes = static_cast<const BYTE*>(sid);
  // The SID lies inside |buffer|, so its bytes are copied out before the buffer is freed.
  return std::vector<BYTE>(bytes, bytes + ::GetLengthSid(sid));
}

bool IsExistingPath(const wchar_t* szPath) {
  DCHECK(szPath);
  if (!szPath) {
    LOG(ERROR) << "failed with NULL == szPath";
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!base::PathExists(szPath)) {
    LOG(ERROR) << "szPath: " << base::WideToUTF8(szPath) << " not exist.";
    ::SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

}  // namespace file_security::internal
