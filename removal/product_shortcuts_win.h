#ifndef REMOVAL_PRODUCT_SHORTCUTS_WIN_H_
#define REMOVAL_PRODUCT_SHORTCUTS_WIN_H_

#include <string>
#include <vector>

namespace install {

// The shortcuts the setup lays down, by their fixed names: the desktop and
// Quick Launch links (which the record never lists) and the programs
// menu's links and folders (which it does). A shell folder the system does
// not have is logged and its entries left out.
struct ProductShortcuts {
  // All-users desktop, the user's Quick Launch, then the programs menu's
  // client and uninstall links.
  std::vector<std::wstring> links;
  // The menu's product folder, then the maker's folder above it; removed
  // only when empty, since other products of the maker may use the latter.
  std::vector<std::wstring> folders;
};

ProductShortcuts FindProductShortcuts();

}  // namespace install

#endif  // REMOVAL_PRODUCT_SHORTCUTS_WIN_H_
