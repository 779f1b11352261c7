#include "base/registry_key_win.h"

namespace base {

LONG RegKey::Create(HKEY root, const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LONG result =
      ::RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, access, nullptr,
                        &key, nullptr);
  key_.Set(result == ERROR_SUCCESS ? key : nullptr);
  return result;
}

LONG RegKey::Open(HKEY root, const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LONG result = ::RegOpenKeyExW(root, subkey.c_str(), 0, access, &key);
  key_.Set(result == ERROR_SUCCESS ? key : nullptr);
  return result;
}

LONG RegKey::WriteString(const std::wstring& name, const std::wstring& data) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  return ::RegSetValueExW(key_.Get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

LONG RegKey::WriteDword(const std::wstring& name, uint32_t data) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  const DWORD value = data;
  return ::RegSetValueExW(key_.Get(), name.c_str(), 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LONG RegKey::WriteBinary(const std::wstring& name, const std::string& data) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  return ::RegSetValueExW(key_.Get(), name.c_str(), 0, REG_BINARY,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

}  // namespace base
