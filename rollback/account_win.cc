/*
 * Reads security identifiers as text (the process token's user and a file's owner) and decides
 * whether a journal's owner is trusted. Both readers go through SidText, which formats the SID and
 * frees the system's buffer. Each returns an empty string on any failure, and IsTrustedOwner never
 * trusts an empty owner.
 */
#include "rollback/account_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "base/scoped_handle_win.h"

namespace rollback {
namespace {

constexpr char kAdministratorsSid[] = "S-1-5-32-544";
constexpr char kSystemSid[] = "S-1-5-18";

std::string SidText(PSID sid) {
  wchar_t* text = nullptr;
  if (!sid || !::ConvertSidToStringSidW(sid, &text)) return {};
  std::string result;
  // SID strings hold only ASCII letters, digits and dashes, so narrowing each wchar_t keeps the
  // text intact.
  for (const wchar_t* c = text; *c; ++c) result += static_cast<char>(*c);
  ::LocalFree(text);
  return result;
}

}  // namespace

std::string CurrentUserSid() {
  HANDLE raw = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
  base::ScopedHandle token(raw);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<unsigned char> buffer(size);
  if (!::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size))
    return {};
  return SidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

std::string FileOwnerSid(const std::wstring& path) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  std::wstring name = path;
  if (::GetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
                              OWNER_SECURITY_INFORMATION, &owner, nullptr,
                              nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  // |owner| points into |descriptor|, so it must be turned into text before the descriptor is
  // freed.
  const std::string text = SidText(owner);
  ::LocalFree(descriptor);
  return text;
}

bool IsTrustedOwner(const std::string& owner_sid, const std::string& current_sid) {
  // Without this check, an unreadable owner and an unreadable current SID, both empty, would
  // compare equal and be trusted.
  if (owner_sid.empty()) return false;
  return owner_sid == current_sid || owner_sid == kAdministratorsSid ||
         owner_sid == kSystemSid;
}

}  // namespace rollback
