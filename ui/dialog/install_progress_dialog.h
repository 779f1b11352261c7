#ifndef UI_DIALOG_INSTALL_PROGRESS_DIALOG_H_
#define UI_DIALOG_INSTALL_PROGRESS_DIALOG_H_

#include <windows.h>

namespace ui {

// The progress page (template IDD_INSTALL_PROGRESS, step 3): the bar that the installation
// tasks move (Part of skin_util's progress reporting), the title they set,
// and slides that fade in and out while the installation runs. Before the
// first stage begins the bar creeps forward by itself. Its buttons stay
// disabled: WM_SETUP_PROGRESS_DONE goes on ("Next"), WM_SETUP_PROGRESS_FAIL
// ends the wizard ("Exit").
INT_PTR CALLBACK InstallProgressDialogProc(HWND page, UINT message, WPARAM wparam,
                                           LPARAM lparam);

}  // namespace ui

#endif  // UI_DIALOG_INSTALL_PROGRESS_DIALOG_H_
