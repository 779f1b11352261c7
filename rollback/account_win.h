#ifndef ROLLBACK_ACCOUNT_WIN_H_
#define ROLLBACK_ACCOUNT_WIN_H_

#include <functional>
#include <string>

namespace rollback {

// The account of this process (its token's user) as SID text ("S-1-5-..."),
// empty when it cannot be read.
std::string CurrentUserSid();

// The owner of the file at |path| as SID text; empty when unreadable.
std::string FileOwnerSid(const std::wstring& path);
using OwnerReader = std::function<std::string(const std::wstring& path)>;

// Whether a journal owned by |owner_sid| can only have been written by an
// elevated run of |current_sid|: the owner is that account, the
// Administrators group or the system. An ordinary user's own file is none
// of these.
bool IsTrustedOwner(const std::string& owner_sid, const std::string& current_sid);

}  // namespace rollback

#endif  // ROLLBACK_ACCOUNT_WIN_H_
