/*
 * Reads what the system and the embedded registry document say about the installation.
 * RegisteredInstallFolder reads the product key's install value from HKLM. ShippedProductKeys and
 * ShippedRegistryKeys each parse the embedded document afresh into a local tinyxml2 document,
 * which must live until its elements have been turned into plain strings.
 */
#include "uninstaller/product_registration_win.h"

#include <windows.h>

#include <optional>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_root_keys.h"
#include "removal/removal_policy.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/xml_resource.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_record_format.h"

namespace uninstaller {
namespace {

// The document's "Registry" root in |*document|, or null (logged).
const tinyxml2::XMLElement* ReadRegistryDocument(tinyxml2::XMLDocument* document) {
  std::string bytes;
  if (!setup::ReadXmlResource(IDR_REGISTRY_DOCUMENT, &bytes) ||
      document->Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "registry document unreadable";
    return nullptr;
  }
  return document->FirstChildElement(install::record::kRegistryElement);
}

}  // namespace

std::wstring RegisteredInstallFolder() {
  base::RegKey key;
  std::wstring registered;
  // Any failure, opening the key or reading the value, gives empty, as does a value that does not
  // normalize to an absolute path.
  if (key.Open(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ) != ERROR_SUCCESS ||
      key.ReadString(setup::kInstallPathValue, &registered) != ERROR_SUCCESS) {
    return {};
  }
  return install::NormalizeAbsolutePath(registered);
}

ProductKeys ShippedProductKeys() {
  tinyxml2::XMLDocument document;
  // |document| outlives the call, and the returned names are wide strings built inside it.
  return FindProductKeys(ReadRegistryDocument(&document));
}

std::vector<install::RegistryKeyName> ShippedRegistryKeys() {
  std::vector<install::RegistryKeyName> keys;
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLElement* root = ReadRegistryDocument(&document);
  if (!root) return keys;
  for (const tinyxml2::XMLElement* key =
           root->FirstChildElement(install::record::kKeyElement);
       key; key = key->NextSiblingElement(install::record::kKeyElement)) {
    const char* root_name = key->Attribute(install::record::kRootKeyAttribute);
    const char* subkey = key->Attribute(install::record::kSubkeyAttribute);
    const std::optional<install::RegistryRoot> root_key =
        root_name ? install::FindRegistryRoot(root_name) : std::nullopt;
    if (root_key && subkey) keys.push_back({*root_key, base::UTF8ToWide(subkey)});
  }
  return keys;
}

}  // namespace uninstaller
