#ifndef REGISTRY_DOCUMENT_REGISTRY_WRITER_WIN_H_
#define REGISTRY_DOCUMENT_REGISTRY_WRITER_WIN_H_

#include <windows.h>

#include <vector>

#include "registry_document/registry_document.h"

namespace install {

// Writes |keys| in order, each key opened or created with |access| in the
// calling process's registry view and closed before the next. A key that
// cannot be opened or a value that cannot be written is logged with its
// Win32 error and the rest is still attempted.
//
// Returns the keys this call created above |keys| (parents that did not
// exist and are none of |keys| nor below one), top first: the keys the
// installation brought that no document row names, for the uninstall
// record.
std::vector<RegistryKeyName> ApplyRegistryWrites(
    const std::vector<RegistryKeyWrite>& keys, REGSAM access);

}  // namespace install

#endif  // REGISTRY_DOCUMENT_REGISTRY_WRITER_WIN_H_
