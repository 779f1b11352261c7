/*
 * Picks the two HKLM keys the uninstaller deletes whole out of a registry document.
 * FindProductKeys walks the Key rows in order and keeps only those whose root resolves to the
 * local machine. It matches the product key by its lower-cased name, and the uninstall entry by
 * its position below the list key plus an UninstallString value. The first match of each wins and
 * keeps the document's spelling.
 */
#include "uninstaller/product_keys.h"

#include <optional>
#include <string_view>

#include "base/case_conversion.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys.h"
#include "setup/product_names.h"
#include "uninstall_record/uninstall_record_format.h"
#include "tinyxml2.h"

namespace uninstaller {
namespace {

constexpr char kUninstallStringValue[] = "UninstallString";

bool HasValue(const tinyxml2::XMLElement* key, std::string_view name) {
  for (const tinyxml2::XMLElement* value =
           key->FirstChildElement(install::record::kValueElement);
       value; value = value->NextSiblingElement(install::record::kValueElement)) {
    const char* value_name = value->Attribute(install::record::kNameAttribute);
    // Value names compare exactly, case included.
    if (value_name && name == value_name) return true;
  }
  return false;
}

// One key name below the list: no further separator and not empty.
bool IsDirectlyBelowUninstallList(const std::wstring& lower_subkey) {
  const std::wstring list = base::WideToLower(setup::kUninstallListKey) + L'\\';
  // Requiring more than the prefix's length rejects the list key itself spelled with a trailing
  // backslash; |lower_subkey| must already be lower case.
  if (lower_subkey.size() <= list.size() ||
      lower_subkey.compare(0, list.size(), list) != 0) {
    return false;
  }
  return lower_subkey.find(L'\\', list.size()) == std::wstring::npos;
}

}  // namespace

ProductKeys FindProductKeys(const tinyxml2::XMLElement* registry_root) {
  ProductKeys keys;
  if (!registry_root) return keys;
  for (const tinyxml2::XMLElement* key =
           registry_root->FirstChildElement(install::record::kKeyElement);
       key; key = key->NextSiblingElement(install::record::kKeyElement)) {
    const char* root_name = key->Attribute(install::record::kRootKeyAttribute);
    const char* subkey = key->Attribute(install::record::kSubkeyAttribute);
    if (!root_name || !subkey) continue;
    const std::optional<install::RegistryRoot> root =
        install::FindRegistryRoot(root_name);
    // An unknown root name gives nullopt, which never equals kLocalMachine, so it is skipped like
    // any other root.
    if (root != install::RegistryRoot::kLocalMachine) continue;
    const std::wstring name = base::UTF8ToWide(subkey);
    const std::wstring lower = base::WideToLower(name);
    if (keys.product_key.empty() && lower == base::WideToLower(setup::kProductKey)) {
      keys.product_key = name;
    } else if (keys.uninstall_entry.empty() &&
               IsDirectlyBelowUninstallList(lower) &&
               HasValue(key, kUninstallStringValue)) {
      keys.uninstall_entry = name;
    }
  }
  return keys;
}

}  // namespace uninstaller
