#ifndef UNINSTALLER_PRODUCT_REGISTRATION_WIN_H_
#define UNINSTALLER_PRODUCT_REGISTRATION_WIN_H_

#include <string>
#include <vector>

#include "registry_document/registry_document.h"
#include "uninstaller/product_keys.h"

namespace uninstaller {

// The installation as the system knows it, and the registry document this
// executable carries (IDR_REGISTRY_DOCUMENT, read from its resources).

// The product key's "Install" value as a plain absolute folder; empty when
// the key, the value or a usable path is missing.
std::wstring RegisteredInstallFolder();

// The uninstall entry and the product key the document names; both empty
// (logged) when it cannot be read.
ProductKeys ShippedProductKeys();

// Every key the document names, in its order; empty (logged) when it
// cannot be read.
std::vector<install::RegistryKeyName> ShippedRegistryKeys();

}  // namespace uninstaller

#endif  // UNINSTALLER_PRODUCT_REGISTRATION_WIN_H_
