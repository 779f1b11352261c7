#include "tests/test_support/directory_link.h"

#include <windows.h>

#include <string>

#include "base/scoped_handle_win.h"

namespace test {

namespace {

bool IsLink(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// SYMBOLIC_LINK_FLAG_DIRECTORY, which the XP-level headers leave out.
constexpr DWORD kDirectoryLinkFlag = 1;

using CreateSymbolicLinkFn = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
using UnixFileNameFn = char*(CDECL*)(LPCWSTR);

// The host path of a Windows path under Wine; empty elsewhere.
std::wstring UnixPath(const std::wstring& path) {
  const auto unix_name = reinterpret_cast<UnixFileNameFn>(
      reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unix_name) return std::wstring();
  char* name = unix_name(path.c_str());
  if (!name) return std::wstring();
  const std::string narrow(name);
  ::HeapFree(::GetProcessHeap(), 0, name);
  return std::wstring(narrow.begin(), narrow.end());
}

// Wine runs host programs too: the host's ln makes the link.
bool MakeHostLink(const std::wstring& link, const std::wstring& target) {
  const std::wstring unix_link = UnixPath(link);
  const std::wstring unix_target = UnixPath(target);
  if (unix_link.empty() || unix_target.empty()) return false;
  std::wstring command =
      L"ln -s \"" + unix_target + L"\" \"" + unix_link + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  base::ScopedHandle process_handle(process.hProcess);
  base::ScopedHandle thread_handle(process.hThread);
  ::WaitForSingleObject(process.hProcess, 30000);
  // The handle Wine gives for a host program can be signalled before the
  // program has run; wait for the link itself.
  for (int i = 0; i < 300 && !IsLink(link); ++i) ::Sleep(100);
  return IsLink(link);
}

}  // namespace

bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target) {
  const auto create_link =
      reinterpret_cast<CreateSymbolicLinkFn>(
          reinterpret_cast<void*>(::GetProcAddress(
              ::GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW")));
  if (create_link && create_link(link.c_str(), target.c_str(),
                                 kDirectoryLinkFlag) &&
      IsLink(link))
    return true;
  return MakeHostLink(link, target);
}

}  // namespace test
