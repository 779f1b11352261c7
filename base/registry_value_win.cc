/*
 * Small helpers that open a key and read typed values straight through the registry's calls. Each
 * read queries the value's type and size first and then its data. They return false, leaving the
 * output alone, when the value is missing, has another type or cannot be read.
 */
#include "base/registry_value_win.h"

#include <vector>

namespace base {

ScopedRegKey OpenRegKey(HKEY root, const wchar_t* subkey, REGSAM access,
                        LONG* status) {
  HKEY key = nullptr;
  const LONG result = ::RegOpenKeyExW(root, subkey, 0, access, &key);
  // The status goes out for both success and failure; the returned key is null whenever the open
  // failed.
  if (status) *status = result;
  return ScopedRegKey(result == ERROR_SUCCESS ? key : nullptr);
}

bool ReadRegString(HKEY key, const wchar_t* name, std::wstring* value) {
  DWORD type = 0;
  DWORD bytes = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  // Room for a terminator the stored value may lack.
  std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
  DWORD size = bytes;
  if (::RegQueryValueExW(key, name, nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer.data()), &size) !=
      ERROR_SUCCESS) {
    return false;
  }
  value->assign(buffer.data());
  return true;
}

// Only 4 bytes of room: a longer value fails the query, and a 4-byte value of another type is read
// but then rejected.
bool ReadRegDword(HKEY key, const wchar_t* name, DWORD* value) {
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (::RegQueryValueExW(key, name, nullptr, &type,
                         reinterpret_cast<BYTE*>(&data), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD) {
    return false;
  }
  *value = data;
  return true;
}

}  // namespace base
