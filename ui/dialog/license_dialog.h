#ifndef UI_DIALOG_LICENSE_DIALOG_H_
#define UI_DIALOG_LICENSE_DIALOG_H_

#include <windows.h>

namespace ui {

// The licence page (template IDD_LICENSE, step 1): the licence text and the
// agreement box. "下一步" goes on only with the box checked; without it the
// band under the box blinks for one second. Writes "ChangeState" ("Next",
// "Previous", "Cancel") and ends the page's wait.
INT_PTR CALLBACK LicenseDialogProc(HWND page, UINT message, WPARAM wparam,
                                   LPARAM lparam);

}  // namespace ui

#endif  // UI_DIALOG_LICENSE_DIALOG_H_
