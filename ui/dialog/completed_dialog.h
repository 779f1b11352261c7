#ifndef UI_DIALOG_COMPLETED_DIALOG_H_
#define UI_DIALOG_COMPLETED_DIALOG_H_

#include <windows.h>

namespace ui {

// The completed page (template IDD_COMPLETED, step 4): run now, show what is new,
// start with Windows. Finish or close write "NeedRunExe",
// "NeedShowNewFeature", "NeedStartRunExe" ("true"/"false") and
// "ChangeState" = "Exit", and record the autostart box for the report. WM_SETUP_DELAY_INIT turns run-now off when the
// setup needs a restart ("NeedRestart").
INT_PTR CALLBACK CompletedDialogProc(HWND page, UINT message, WPARAM wparam,
                                     LPARAM lparam);

}  // namespace ui

#endif  // UI_DIALOG_COMPLETED_DIALOG_H_
