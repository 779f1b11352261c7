/*
 * Reads and restores single registry values, finds which keys along a path are absent, and creates
 * or deletes keys, so a journal can save a value's earlier state and later put it back.
 * ReadValueState produces the ValueState that RestoreValueState consumes: an absent state means
 * delete the value, a present one means write back its saved type and data. MissingKeys reports
 * the absent keys from a path upward. DeleteKeyIfEmpty removes a key only when it holds neither
 * values nor subkeys. Failures are logged with KeyText's short root name and the Windows error
 * code.
 */
#include "rollback/registry_state_win.h"

#include <windows.h>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys_win.h"

namespace rollback {
namespace {

// Indexes kShortRootKeyNames by the enum's integer value, so that table's order must follow the
// RegistryRoot enum.
std::string KeyText(install::RegistryRoot root, const std::wstring& subkey) {
  return std::string(install::kShortRootKeyNames[static_cast<int>(root)]) + "\\" +
         base::WideToUTF8(subkey);
}

// A key that exists but cannot be opened for reading counts as missing here.
bool KeyExists(HKEY root, const std::wstring& subkey) {
  base::RegKey key;
  return key.Open(root, subkey, KEY_READ) == ERROR_SUCCESS;
}

}  // namespace

ValueState ReadValueState(install::RegistryRoot root, const std::wstring& subkey,
                          const std::wstring& name) {
  ValueState state;
  base::RegKey key;
  // A key that cannot be opened leaves the state as constructed, which is reported as absent.
  if (key.Open(install::RegistryRootHandle(root), subkey, KEY_QUERY_VALUE) !=
      ERROR_SUCCESS) {
    return state;
  }
  DWORD type = REG_NONE;
  if (key.ReadValue(name, &type, &state.data) == ERROR_SUCCESS) {
    state.present = true;
    state.type = type;
  } else {
    // Clears the data so a failed read leaves no partial bytes in the saved state.
    state.data.clear();
  }
  return state;
}

bool RestoreValueState(install::RegistryRoot root, const std::wstring& subkey,
                       const std::wstring& name, const ValueState& state) {
  const HKEY root_key = install::RegistryRootHandle(root);
  base::RegKey key;
  if (!state.present) {
    // With nothing saved, an unopenable key or an already missing value both count as success, so
    // restoring twice does no harm.
    if (key.Open(root_key, subkey, KEY_SET_VALUE) != ERROR_SUCCESS) return true;
    const LONG result = key.DeleteValue(name);
    if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) return true;
    LOG(ERROR) << "delete value " << KeyText(root, subkey) << " "
               << base::WideToUTF8(name) << " failed, ErrorID = " << result;
    return false;
  }
  // Opens or creates the key, then writes the saved type and data; whichever step fails first
  // supplies the logged code.
  LONG result = key.Create(root_key, subkey, KEY_SET_VALUE);
  if (result == ERROR_SUCCESS) result = key.WriteValue(name, state.type, state.data);
  if (result == ERROR_SUCCESS) return true;
  LOG(ERROR) << "restore value " << KeyText(root, subkey) << " "
             << base::WideToUTF8(name) << " failed, ErrorID = " << result;
  return false;
}

std::vector<std::wstring> MissingKeys(install::RegistryRoot root,
                                      const std::wstring& subkey) {
  const HKEY root_key = install::RegistryRootHandle(root);
  std::vector<std::wstring> missing;
  std::wstring key = subkey;
  while (!key.empty() && key.back() == L'\\') key.pop_back();
  // Each absent key goes to the front, giving outermost first. For "A\B\C" with only "A" present:
  // "A\B\C" is missing, then "A\B", then "A" exists and the loop stops, giving "A\B", "A\B\C". A
  // top-level name with no backslash ends the walk too.
  while (!key.empty() && !KeyExists(root_key, key)) {
    missing.insert(missing.begin(), key);
    const size_t cut = key.rfind(L'\\');
    if (cut == std::wstring::npos) break;
    key.resize(cut);
  }
  return missing;
}

bool DeleteKeyIfEmpty(install::RegistryRoot root, const std::wstring& subkey) {
  const HKEY root_key = install::RegistryRootHandle(root);
  base::RegKey key;
  // A key that does not open counts as already gone.
  if (key.Open(root_key, subkey, KEY_READ) != ERROR_SUCCESS) return true;
  DWORD subkeys = 0, values = 0;
  // A failed count is treated like a key with content: it is left in place and false is returned.
  if (key.CountChildren(&subkeys, &values) != ERROR_SUCCESS || subkeys || values) {
    LOG(WARNING) << "key " << KeyText(root, subkey)
                 << " is not empty: left in place";
    return false;
  }
  key.Close();
  const LONG result = base::RegKey::DeleteKey(root_key, subkey);
  if (result == ERROR_SUCCESS) return true;
  LOG(ERROR) << "delete key " << KeyText(root, subkey) << " failed, ErrorID = " << result;
  return false;
}

bool CreateKey(install::RegistryRoot root, const std::wstring& subkey) {
  base::RegKey key;
  const LONG result =
      key.Create(install::RegistryRootHandle(root), subkey, KEY_READ);
  if (result == ERROR_SUCCESS) return true;
  LOG(ERROR) << "create key " << KeyText(root, subkey) << " failed, ErrorID = " << result;
  return false;
}

}  // namespace rollback
