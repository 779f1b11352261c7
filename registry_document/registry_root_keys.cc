/*
 * Maps a rootkey name to its RegistryRoot by its position in the short name list, then in the long
 * one.
 */
#include "registry_document/registry_root_keys.h"

namespace install {

std::optional<RegistryRoot> FindRegistryRoot(std::string_view name) {
  for (const auto* list : {kShortRootKeyNames, kLongRootKeyNames}) {
    for (int i = 0; i < kRegistryRootCount; ++i) {
      if (name == list[i]) return static_cast<RegistryRoot>(i);
    }
  }
  return std::nullopt;
}

}  // namespace install
