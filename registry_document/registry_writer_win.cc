/*
 * Creates each planned key, writes its values and reports which parent keys were made only as a
 * side effect. The missing parents of a write are worked out before its key is created, because
 * Create makes them and afterwards they would look like keys that were already there. They join
 * the result only when that Create succeeds.
 */
#include "registry_document/registry_writer_win.h"

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys_win.h"

namespace install {

namespace {

// Any open result other than ERROR_FILE_NOT_FOUND counts as existing, so a key that is present but
// refuses KEY_READ is not reported as missing.
bool KeyExists(HKEY root, const std::wstring& subkey) {
  base::RegKey key;
  return key.Open(root, subkey, KEY_READ) != ERROR_FILE_NOT_FOUND;
}

// The parents of |write| that are missing now and that no row of |keys|
// covers: creating |write| makes them.
std::vector<RegistryKeyName> MissingParents(const RegistryKeyWrite& write,
                                            const std::vector<RegistryKeyWrite>& keys) {
  std::vector<RegistryKeyName> missing;
  const HKEY root = RegistryRootHandle(write.root);
  for (const std::wstring& parent : ParentKeys(write.subkey)) {
    // A parent at or below a key the document itself writes belongs to that row and is never
    // reported, nor is one already present.
    if (IsAtOrBelowAnyKey(write.root, parent, keys) || KeyExists(root, parent))
      continue;
    missing.push_back({write.root, parent});
  }
  return missing;
}

}  // namespace

std::vector<RegistryKeyName> ApplyRegistryWrites(
    const std::vector<RegistryKeyWrite>& keys, REGSAM access) {
  std::vector<RegistryKeyName> created;
  for (const RegistryKeyWrite& write : keys) {
    // A parent shared by two writes is reported once. For New\Deep\Key and then New\Named, the
    // first Create makes New, so the second write finds it existing.
    const std::vector<RegistryKeyName> missing = MissingParents(write, keys);
    base::RegKey key;
    const LONG opened =
        key.Create(RegistryRootHandle(write.root), write.subkey, access);
    if (opened != ERROR_SUCCESS) {
      LOG(ERROR) << "open reg key: " << base::WideToUTF8(write.subkey)
                 << " failed, ErrorID = " << opened;
      continue;
    }
    created.insert(created.end(), missing.begin(), missing.end());
    for (const RegistryValueWrite& value : write.values) {
      const LONG written =
          value.type == RegistryValueWrite::Type::kString
              ? key.WriteString(value.name, value.text)
              : key.WriteDword(value.name, value.number);
      if (written != ERROR_SUCCESS) {
        LOG(ERROR) << "write reg value: " << base::WideToUTF8(write.subkey)
                   << "\\" << base::WideToUTF8(value.name)
                   << " failed, ErrorID = " << written;
      }
    }
  }
  return created;
}

}  // namespace install
