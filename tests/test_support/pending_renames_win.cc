#include "tests/test_support/pending_renames_win.h"

#include <windows.h>

#include "base/scoped_handle_win.h"

namespace test {

std::vector<PendingRename> PendingRenames() {
  std::vector<PendingRename> renames;
  HKEY opened = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                      KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
    return renames;
  const base::ScopedRegKey key(opened);
  DWORD type = 0;
  DWORD size = 0;
  if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr,
                         &size) != ERROR_SUCCESS ||
      type != REG_MULTI_SZ)
    return renames;
  std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, nullptr,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS)
    return renames;
  data.resize(size / sizeof(wchar_t));
  // A delete's target is an empty string, so the list is split by its size
  // and read in pairs; an empty source is the list's end.
  std::vector<std::wstring> strings(1);
  for (wchar_t c : data) {
    if (c)
      strings.back() += c;
    else
      strings.emplace_back();
  }
  for (size_t i = 0; i + 1 < strings.size() && !strings[i].empty(); i += 2)
    renames.push_back({strings[i], strings[i + 1]});
  return renames;
}

}  // namespace test
