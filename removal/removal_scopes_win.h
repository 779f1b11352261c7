#ifndef REMOVAL_REMOVAL_SCOPES_WIN_H_
#define REMOVAL_REMOVAL_SCOPES_WIN_H_

#include <string>
#include <vector>

#include "removal/removal_policy.h"

namespace install {

// The scopes of one removal (removal_policy.h), built from the files
// document (IDR_FILES_DOCUMENT), the registry document
// (IDR_REGISTRY_DOCUMENT) and the regsvr document (IDR_REGSVR_DOCUMENT)
// that this executable carries, read straight from its resources, and the
// system's folders. The file scope also takes the product's own shortcuts
// and menu folders by their fixed names (product_shortcuts_win.h), exactly
// those paths and nothing below them.
struct RemovalScopes {
  PathScope files;
  PathScope modules;
  RegistryScope registry;
  // What an "EXE" row may be started with (UnregisterArguments).
  std::vector<std::wstring> unregister_arguments;
  // What an "EXE" row may be registered again with (RegisterArguments).
  std::vector<std::wstring> register_arguments;
};

// |install_path| is the installation being removed, |temp_path| what
// "$temppath$" stands for (may be empty), |payload_items| the archive paths
// of the payload the files document maps. A document that cannot be read
// leaves its scopes empty, which refuses everything (logged): no "EXE" row
// is started without the regsvr document.
RemovalScopes BuildRemovalScopes(const std::wstring& install_path,
                                 const std::wstring& temp_path,
                                 const std::vector<std::wstring>& payload_items);

}  // namespace install

#endif  // REMOVAL_REMOVAL_SCOPES_WIN_H_
