/*
 * Wraps a registry key handle with read, write, enumerate and delete calls that return the Win32
 * status as a LONG. Create or Open stores the handle in key_; each instance method checks Valid(),
 * directly or through ReadValue or WriteValue, before touching the registry. Reads of
 * variable-size data measure first, then retry with the size the system reports, up to kMaxRetries
 * times, when the value or key grows in between. The two static delete calls take a root and a
 * path and need no open key.
 */
#include "base/registry_key_win.h"

#include <shlwapi.h>

#include <algorithm>

namespace base {

namespace {

// How often a read grows its buffer for a value or key that grows while
// it is read, before it gives up with ERROR_MORE_DATA.
constexpr int kMaxRetries = 8;

}  // namespace

LONG RegKey::Create(HKEY root, const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LONG result =
      ::RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, access, nullptr,
                        &key, nullptr);
  // A failed call stores null, so later calls report ERROR_INVALID_HANDLE; RegCreateKeyExW also
  // succeeds on an existing key, opening it.
  key_.Set(result == ERROR_SUCCESS ? key : nullptr);
  return result;
}

LONG RegKey::Open(HKEY root, const std::wstring& subkey, REGSAM access) {
  HKEY key = nullptr;
  const LONG result = ::RegOpenKeyExW(root, subkey.c_str(), 0, access, &key);
  key_.Set(result == ERROR_SUCCESS ? key : nullptr);
  return result;
}

bool RegKey::HasValue(const std::wstring& name) const {
  return Valid() && ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr,
                                       nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

LONG RegKey::ReadString(const std::wstring& name, std::wstring* value,
                        DWORD* type) const {
  DWORD stored = REG_NONE;
  std::string bytes;
  const LONG result = ReadValue(name, &stored, &bytes);
  if (result != ERROR_SUCCESS) return result;
  // Any other type, REG_MULTI_SZ included, gives ERROR_UNSUPPORTED_TYPE and leaves |value|
  // untouched.
  if (stored != REG_SZ && stored != REG_EXPAND_SZ) return ERROR_UNSUPPORTED_TYPE;
  // The stored text may lack its terminator, or hold more after it.
  std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
  // The byte count is cut to whole characters: 9 stored bytes give 4 characters and the odd byte
  // is dropped.
  std::copy_n(bytes.data(), text.size() * sizeof(wchar_t),
              reinterpret_cast<char*>(text.data()));
  // Cuts at the first NUL; with none, find returns npos and min keeps the full length. Stored
  // "ab", NUL, "c" reads as "ab".
  text.resize(std::min(text.size(), text.find(L'\0')));
  *value = std::move(text);
  if (type) *type = stored;
  return ERROR_SUCCESS;
}

LONG RegKey::ReadDword(const std::wstring& name, DWORD* value) const {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD size = sizeof(data);
  const LONG result = ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE*>(&data), &size);
  // A longer value of another type does not fit: its type still tells.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) return result;
  // Checked before the size error, so a 12-byte REG_BINARY reports ERROR_UNSUPPORTED_TYPE rather
  // than ERROR_MORE_DATA.
  if (type != REG_DWORD) return ERROR_UNSUPPORTED_TYPE;
  if (result != ERROR_SUCCESS) return result;
  *value = data;
  return ERROR_SUCCESS;
}

LONG RegKey::ReadValue(const std::wstring& name, DWORD* type,
                       std::string* data) const {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  DWORD size = 0;
  // Measuring call: no buffer and size 0 return the needed byte count and the type; a missing
  // value ends here with its error, as the loop runs only on success.
  LONG result =
      ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr, type, nullptr, &size);
  // On ERROR_MORE_DATA the system has written the new required size into |size|, so the next pass
  // allocates exactly that.
  for (int attempt = 0; result == ERROR_SUCCESS && attempt < kMaxRetries; ++attempt) {
    std::string bytes(size, '\0');
    result = ::RegQueryValueExW(key_.Get(), name.c_str(), nullptr, type,
                                reinterpret_cast<BYTE*>(bytes.data()), &size);
    if (result == ERROR_SUCCESS) {
      // |size| now holds the bytes written, fewer than allocated if the value shrank meanwhile.
      bytes.resize(size);
      *data = std::move(bytes);
      return ERROR_SUCCESS;
    }
    // The value grew since it was measured; |size| is what it needs now.
    if (result == ERROR_MORE_DATA) result = ERROR_SUCCESS;
  }
  // Success here means every retry still found more data; other errors pass through unchanged.
  return result == ERROR_SUCCESS ? ERROR_MORE_DATA : result;
}

LONG RegKey::WriteString(const std::wstring& name, const std::wstring& data) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  // The size counts the terminating NUL: "ab" is written as 6 bytes.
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
  return WriteValue(name, REG_BINARY, data);
}

LONG RegKey::WriteValue(const std::wstring& name, DWORD type,
                        const std::string& data) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  return ::RegSetValueExW(key_.Get(), name.c_str(), 0, type,
                          reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size()));
}

LONG RegKey::DeleteValue(const std::wstring& name) {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  return ::RegDeleteValueW(key_.Get(), name.c_str());
}

LONG RegKey::EnumValue(DWORD index, std::wstring* name, DWORD* type,
                       std::string* data) const {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  DWORD name_length = 0;
  DWORD data_size = 0;
  // The key's longest value name, in characters without its terminator, and its largest data size
  // seed the buffers for the first try.
  LONG result = ::RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, &name_length,
                                   &data_size, nullptr, nullptr);
  for (int attempt = 0; result == ERROR_SUCCESS && attempt < kMaxRetries; ++attempt) {
    // One more character for the terminator; the data buffer stays empty when the caller wants no
    // data.
    std::wstring name_buffer(name_length + 1, L'\0');
    std::string data_buffer(data ? data_size : 0, '\0');
    DWORD name_read = static_cast<DWORD>(name_buffer.size());
    DWORD data_read = static_cast<DWORD>(data_buffer.size());
    result = ::RegEnumValueW(
        key_.Get(), index, name_buffer.data(), &name_read, nullptr, type,
        data ? reinterpret_cast<BYTE*>(data_buffer.data()) : nullptr,
        data ? &data_read : nullptr);
    if (result == ERROR_SUCCESS) {
      name->assign(name_buffer.data(), name_read);
      if (data) {
        data_buffer.resize(data_read);
        *data = std::move(data_buffer);
      }
      return ERROR_SUCCESS;
    }
    // The key changed since it was measured: try again with more room.
    if (result == ERROR_MORE_DATA) {
      // Room for a 10-character name becomes 21; data room doubles or takes the size the failed
      // call reported, whichever is larger.
      name_length = name_length * 2 + 1;
      data_size = std::max(data_size * 2, data_read);
      result = ERROR_SUCCESS;
    }
  }
  return result == ERROR_SUCCESS ? ERROR_MORE_DATA : result;
}

LONG RegKey::EnumSubkey(DWORD index, std::wstring* name) const {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  // A key name has at most 255 characters.
  wchar_t buffer[256];
  // 256 includes the terminator; |length| comes back as the characters copied without it, and an
  // index past the last subkey gives ERROR_NO_MORE_ITEMS.
  DWORD length = ARRAYSIZE(buffer);
  const LONG result = ::RegEnumKeyExW(key_.Get(), index, buffer, &length,
                                      nullptr, nullptr, nullptr, nullptr);
  if (result == ERROR_SUCCESS) name->assign(buffer, length);
  return result;
}

LONG RegKey::CountChildren(DWORD* subkeys, DWORD* values) const {
  if (!Valid()) return ERROR_INVALID_HANDLE;
  return ::RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, subkeys,
                            nullptr, nullptr, values, nullptr, nullptr, nullptr,
                            nullptr);
}

// static
LONG RegKey::DeleteKeyTree(HKEY root, const std::wstring& subkey) {
  // SHDeleteKeyW removes the key together with all its subkeys and values.
  return static_cast<LONG>(::SHDeleteKeyW(root, subkey.c_str()));
}

// static
LONG RegKey::DeleteKey(HKEY root, const std::wstring& subkey) {
  // RegDeleteKeyW does not remove a key that still has subkeys, unlike DeleteKeyTree.
  return ::RegDeleteKeyW(root, subkey.c_str());
}

}  // namespace base
