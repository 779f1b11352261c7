#ifndef UNINSTALLER_PRODUCT_KEYS_H_
#define UNINSTALLER_PRODUCT_KEYS_H_

#include <string>

namespace tinyxml2 {
class XMLElement;
}

namespace uninstaller {

// The two keys the uninstaller deletes whole once the record's rows are
// gone, spelled as the registry document spells them. Both live below
// HKEY_LOCAL_MACHINE; either is empty when the document names no such key.
struct ProductKeys {
  // The entry in the system's list of programs: the HKLM key directly below
  // "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall" that holds an
  // "UninstallString" value.
  std::wstring uninstall_entry;
  // The product key: the HKLM key "Software\Orvane\Vela2012" (any case).
  std::wstring product_key;
};

// Looks both keys up in a registry document's root ("Registry" with "Key"
// children). Keys of other roots, or a "rootkey" the name lists do not
// know, are never chosen. Null gives two empty names.
ProductKeys FindProductKeys(const tinyxml2::XMLElement* registry_root);

}  // namespace uninstaller

#endif  // UNINSTALLER_PRODUCT_KEYS_H_
