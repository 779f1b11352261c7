/*
 * Collects the shortcut files and Start menu folders a removal should delete: the all-users
 * desktop, the current user's roaming quick-launch folder and the all-users programs menu. A
 * location whose shell folder cannot be resolved (empty path) is skipped, so the lists may be
 * partly filled or empty. Folders are listed product folder first, then its parent.
 */
#include "uninstaller/product_shortcuts_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/path_util.h"
#include "removal/removal_scopes_win.h"

namespace uninstaller {
namespace {

constexpr wchar_t kLinkName[] = L"OrvaneVela.lnk";
constexpr wchar_t kUninstallLinkName[] = L"卸载OrvaneVela.lnk";
constexpr wchar_t kQuickLaunchFolder[] = L"Microsoft\\Internet Explorer\\Quick Launch";
constexpr wchar_t kMakerMenuFolder[] = L"Orvane软件";
constexpr wchar_t kProductMenuFolder[] = L"Orvane软件\\Vela2013";

}  // namespace

ProductShortcuts FindProductShortcuts() {
  ProductShortcuts shortcuts;
  const std::wstring desktop =
      install::ShellFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (!desktop.empty())
    shortcuts.links.push_back(base::JoinPath(desktop, kLinkName));
  const std::wstring appdata = install::ShellFolderPath(CSIDL_APPDATA);
  if (!appdata.empty()) {
    shortcuts.links.push_back(base::JoinPath(
        base::JoinPath(appdata, kQuickLaunchFolder), kLinkName));
  }
  const std::wstring programs = install::ShellFolderPath(CSIDL_COMMON_PROGRAMS);
  if (!programs.empty()) {
    const std::wstring product_menu = base::JoinPath(programs, kProductMenuFolder);
    shortcuts.links.push_back(base::JoinPath(product_menu, kLinkName));
    shortcuts.links.push_back(base::JoinPath(product_menu, kUninstallLinkName));
    // Listed before its parent. The caller also orders folders deepest first, so removing the
    // product folder can leave the maker's folder empty and removable.
    shortcuts.folders.push_back(product_menu);
    shortcuts.folders.push_back(base::JoinPath(programs, kMakerMenuFolder));
  }
  return shortcuts;
}

}  // namespace uninstaller
