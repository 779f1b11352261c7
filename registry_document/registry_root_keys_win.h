/*
 * Maps a RegistryRoot to its Win32 predefined key by indexing a table laid out in enum order.
 */
#ifndef REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_WIN_H_
#define REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_WIN_H_

#include <windows.h>

#include "registry_document/registry_root_keys.h"

namespace install {

// The predefined key of |root|.
inline HKEY RegistryRootHandle(RegistryRoot root) {
  static const HKEY kHandles[kRegistryRootCount] = {
      HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE,    HKEY_CURRENT_USER,
      HKEY_USERS,        HKEY_CURRENT_CONFIG,   HKEY_DYN_DATA,
      HKEY_PERFORMANCE_DATA};
  // The table order must match the enum's values: value 1 yields HKEY_LOCAL_MACHINE and 2 yields
  // HKEY_CURRENT_USER. The root's value must lie below kRegistryRootCount.
  return kHandles[static_cast<int>(root)];
}

}  // namespace install

#endif  // REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_WIN_H_
