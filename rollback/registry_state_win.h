#ifndef ROLLBACK_REGISTRY_STATE_WIN_H_
#define ROLLBACK_REGISTRY_STATE_WIN_H_

#include <string>
#include <vector>

#include "registry_document/registry_root_keys.h"
#include "rollback/journal_record.h"

namespace rollback {

// The registry as the journal saves and restores it, in the calling
// process's view (the same view the writers and the removal use).

// A value's state now: absent (also when its key is), or type and data.
ValueState ReadValueState(install::RegistryRoot root, const std::wstring& subkey,
                          const std::wstring& name);

// Puts |state| back: writes it (creating the key when needed) or deletes
// the value. False, logged, on failure.
bool RestoreValueState(install::RegistryRoot root, const std::wstring& subkey,
                       const std::wstring& name, const ValueState& state);

// The keys from |subkey| up that do not exist, outermost first ("A\B\C"
// with only "A" present gives "A\B", "A\B\C").
std::vector<std::wstring> MissingKeys(install::RegistryRoot root,
                                      const std::wstring& subkey);

// Deletes |subkey| when it exists and holds neither values nor subkeys.
// True when it is gone (or was never there).
bool DeleteKeyIfEmpty(install::RegistryRoot root, const std::wstring& subkey);

// Creates |subkey| (with its missing parents). False, logged, on failure.
bool CreateKey(install::RegistryRoot root, const std::wstring& subkey);

}  // namespace rollback

#endif  // ROLLBACK_REGISTRY_STATE_WIN_H_
