#ifndef UI_DIALOG_CHECK_SYSTEM_DIALOG_H_
#define UI_DIALOG_CHECK_SYSTEM_DIALOG_H_

#include <windows.h>

namespace ui {

// The small window shown while the system is checked (template IDD_CHECK_SYSTEM).
// Modeless and without owner; hidden until shown. Minimising it moves it to
// a notification-area icon; a click on the icon brings it back. UI thread.
HWND CreateCheckSystemDialog();

}  // namespace ui

#endif  // UI_DIALOG_CHECK_SYSTEM_DIALOG_H_
