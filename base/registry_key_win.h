#ifndef BASE_REGISTRY_KEY_WIN_H_
#define BASE_REGISTRY_KEY_WIN_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/scoped_handle_win.h"

namespace base {

// An open registry key, closed when the object goes: the one way the setup
// reads and writes the registry. Every operation returns the registry's own
// result (ERROR_SUCCESS on success, ERROR_FILE_NOT_FOUND for a missing key
// or value, ...), so that callers can log the error number; any operation
// on a key that is not open fails with ERROR_INVALID_HANDLE. |access| is
// the REGSAM mask, view flags (KEY_WOW64_32KEY, KEY_WOW64_64KEY) included.
// An empty value name is the key's default value. Not thread-safe; one
// owner.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens |subkey| below |root|, creating it and its missing parents.
  LONG Create(HKEY root, const std::wstring& subkey, REGSAM access);
  // Opens an existing key. |root| may be another open key's Handle().
  LONG Open(HKEY root, const std::wstring& subkey, REGSAM access);
  bool Valid() const { return key_.IsValid(); }
  HKEY Handle() const { return key_.Get(); }
  void Close() { key_.Close(); }

  // Whether the value exists, whatever its type.
  bool HasValue(const std::wstring& name) const;
  // A REG_SZ or REG_EXPAND_SZ value (not expanded), up to its first
  // terminator; |*type| (when given) tells which. Another type gives
  // ERROR_UNSUPPORTED_TYPE. |*value| is changed only on success.
  LONG ReadString(const std::wstring& name, std::wstring* value,
                  DWORD* type = nullptr) const;
  // A REG_DWORD value; another type gives ERROR_UNSUPPORTED_TYPE.
  LONG ReadDword(const std::wstring& name, DWORD* value) const;
  // Any value as it is stored: its type and its bytes.
  LONG ReadValue(const std::wstring& name, DWORD* type, std::string* data) const;

  LONG WriteString(const std::wstring& name, const std::wstring& data);
  LONG WriteDword(const std::wstring& name, uint32_t data);
  LONG WriteBinary(const std::wstring& name, const std::string& data);
  // |data| stored as it is, with |type|.
  LONG WriteValue(const std::wstring& name, DWORD type, const std::string& data);
  LONG DeleteValue(const std::wstring& name);

  // The |index|th value in the registry's order: its name, its type and,
  // when |data| is given, its bytes. ERROR_NO_MORE_ITEMS past the last.
  // Indices shift when values are deleted: collect names first.
  LONG EnumValue(DWORD index, std::wstring* name, DWORD* type,
                 std::string* data = nullptr) const;
  // The |index|th subkey's name; ERROR_NO_MORE_ITEMS past the last.
  LONG EnumSubkey(DWORD index, std::wstring* name) const;
  // How many subkeys and values the key holds.
  LONG CountChildren(DWORD* subkeys, DWORD* values) const;

  // Deletes |subkey| of |root| with everything below it (SHDeleteKeyW).
  static LONG DeleteKeyTree(HKEY root, const std::wstring& subkey);
  // Deletes |subkey| of |root| and its values, but only when it has no
  // subkeys (RegDeleteKeyW; ERROR_ACCESS_DENIED when it has).
  static LONG DeleteKey(HKEY root, const std::wstring& subkey);

 private:
  ScopedRegKey key_;
};

}  // namespace base

#endif  // BASE_REGISTRY_KEY_WIN_H_
