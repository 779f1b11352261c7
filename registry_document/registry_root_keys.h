#ifndef REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_H_
#define REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_H_

#include <optional>
#include <string_view>

namespace install {

// The registry roots that the registry document and the uninstall record
// name, in the order of the two name lists below: the n-th short name and
// the n-th long name select the same root.
enum class RegistryRoot {
  kClassesRoot,
  kLocalMachine,
  kCurrentUser,
  kUsers,
  kCurrentConfig,
  kDynData,
  kPerformanceData,
};

inline constexpr int kRegistryRootCount = 7;
inline constexpr const char* kShortRootKeyNames[kRegistryRootCount] = {
    "HKCR", "HKLM", "HKCU", "HKU", "HKCC", "HKDD", "HKPD"};
inline constexpr const char* kLongRootKeyNames[kRegistryRootCount] = {
    "HKEY_CLASSES_ROOT",   "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",
    "HKEY_USERS",          "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
    "HKEY_PERFORMANCE_DATA"};

// The root a document's "rootkey" names: the short list is searched first,
// then the long one; matching is exact and case-sensitive ("hklm" names
// nothing).
std::optional<RegistryRoot> FindRegistryRoot(std::string_view name);

}  // namespace install

#endif  // REGISTRY_DOCUMENT_REGISTRY_ROOT_KEYS_H_
