#ifndef UI_DIALOG_SELECT_INSTALL_DIR_DIALOG_H_
#define UI_DIALOG_SELECT_INSTALL_DIR_DIALOG_H_

#include <windows.h>

namespace ui {

// The installation-directory page (template IDD_INSTALL_DIR, step 2): the path (at
// most 150 characters), the space it needs and the space free there, a
// folder browser and the two shortcut choices. Its install button writes
// "InstallPath", "CreateShortcutDesktop", "CreateShortcutQuickLaunch" and
// "ChangeState" = "Next"; "Previous" and "Cancel" as on every page. A
// folder taken from the browser is recorded for the report.
INT_PTR CALLBACK SelectInstallDirDialogProc(HWND page, UINT message, WPARAM wparam,
                                            LPARAM lparam);

}  // namespace ui

#endif  // UI_DIALOG_SELECT_INSTALL_DIR_DIALOG_H_
