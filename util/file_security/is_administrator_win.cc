/*
 * Tells whether the token in effect for the calling thread has BUILTIN\Administrators as an
 * enabled group, throwing std::system_error when either system call fails.
 */
#include <windows.h>

#include <system_error>

#include "util/file_security/file_security_helper_win.h"
#include "util/file_security/security_win.h"

namespace file_security {

bool IsAdministrator() {
  const internal::ScopedSid administrators =
      internal::BuiltinSid(DOMAIN_ALIAS_RID_ADMINS);
  if (!administrators) {
    throw std::system_error(static_cast<int>(::GetLastError()),
                            std::system_category(), "AllocateAndInitializeSid");
  }
  BOOL member = FALSE;
  // A null token means the thread's impersonation token, else the process token; a deny-only
  // group, as in a non-elevated administrator's token, gives FALSE.
  if (!::CheckTokenMembership(nullptr, administrators.get(), &member)) {
    throw std::system_error(static_cast<int>(::GetLastError()),
                            std::system_category(), "CheckTokenMembership");
  }
  return member != FALSE;
}

}  // namespace file_security
