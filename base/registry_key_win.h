#ifndef BASE_REGISTRY_KEY_WIN_H_
#define BASE_REGISTRY_KEY_WIN_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/scoped_handle_win.h"

namespace base {

// An open registry key, closed when the object goes. Every operation
// returns the Win32 result (ERROR_SUCCESS on success), so callers can log
// the error number; writes on a key that is not open fail with
// ERROR_INVALID_HANDLE. Not thread-safe; one owner.
class RegKey {
 public:
  RegKey() = default;
  RegKey(const RegKey&) = delete;
  RegKey& operator=(const RegKey&) = delete;

  // Opens |subkey| below |root|, creating it and its missing parents.
  LONG Create(HKEY root, const std::wstring& subkey, REGSAM access);
  // Opens an existing key.
  LONG Open(HKEY root, const std::wstring& subkey, REGSAM access);
  bool Valid() const { return key_.IsValid(); }
  HKEY Handle() const { return key_.Get(); }
  void Close() { key_.Close(); }

  // An empty |name| is the key's default value.
  LONG WriteString(const std::wstring& name, const std::wstring& data);
  LONG WriteDword(const std::wstring& name, uint32_t data);
  LONG WriteBinary(const std::wstring& name, const std::string& data);

 private:
  ScopedRegKey key_;
};

}  // namespace base

#endif  // BASE_REGISTRY_KEY_WIN_H_
