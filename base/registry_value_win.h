#ifndef BASE_REGISTRY_VALUE_WIN_H_
#define BASE_REGISTRY_VALUE_WIN_H_

#include <windows.h>

#include <string>

#include "base/scoped_handle_win.h"

namespace base {

// Opens |root|\|subkey| with |access|. The key is invalid on failure and
// |*status| (when given) holds the registry's error code.
ScopedRegKey OpenRegKey(HKEY root, const wchar_t* subkey, REGSAM access,
                        LONG* status = nullptr);

// Reads a REG_SZ or REG_EXPAND_SZ value (not expanded) of |key|. False when
// the value is missing or of another type.
bool ReadRegString(HKEY key, const wchar_t* name, std::wstring* value);

// Reads a REG_DWORD value of |key|.
bool ReadRegDword(HKEY key, const wchar_t* name, DWORD* value);

}  // namespace base

#endif  // BASE_REGISTRY_VALUE_WIN_H_
