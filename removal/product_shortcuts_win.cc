/*
 * Builds the paths of the setup's fixed-name shortcuts from shell folder locations. A shell folder
 * that resolves to an empty path adds nothing, so the lists can be shorter than five links and two
 * folders.
 */
#include "removal/product_shortcuts_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "setup/product_names.h"

namespace install {
ProductShortcuts FindProductShortcuts() {
  ProductShortcuts shortcuts;
  const std::wstring desktop =
      base::ShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (!desktop.empty())
    shortcuts.links.push_back(base::JoinPath(desktop, setup::kClientLinkName));
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (!appdata.empty()) {
    shortcuts.links.push_back(base::JoinPath(
        base::JoinPath(appdata, setup::kQuickLaunchFolder), setup::kClientLinkName));
  }
  const std::wstring programs = base::ShellFolderPath(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) {
    // The maker folder is added after the product folder inside it, so removing folders in list
    // order tries the inner one first.
    const std::wstring product_menu = base::JoinPath(programs, setup::kProductMenuFolder);
    shortcuts.links.push_back(base::JoinPath(product_menu, setup::kClientLinkName));
    shortcuts.links.push_back(base::JoinPath(product_menu, setup::kUninstallLinkName));
    shortcuts.folders.push_back(product_menu);
    shortcuts.folders.push_back(base::JoinPath(programs, setup::kMakerMenuFolder));
  }
  return shortcuts;
}

}  // namespace install
