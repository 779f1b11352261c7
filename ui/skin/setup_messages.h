#ifndef UI_SKIN_SETUP_MESSAGES_H_
#define UI_SKIN_SETUP_MESSAGES_H_

// The setup's own window messages, and the timers every skinned window
// handles. Plain numbers, so portable code and
// tests can name them without <windows.h>; the values never change.

namespace ui {

// Progress bar control: wParam is the new position.
inline constexpr unsigned int WM_SETUP_PROGRESS_POS = 0x0464;
// Progress bar control: wParam is the minimum, lParam the maximum.
inline constexpr unsigned int WM_SETUP_PROGRESS_RANGE = 0x0465;
// Progress bar control: move to the position the installation reported
// last (TakeReportedPosition); posted by the progress reporting.
inline constexpr unsigned int WM_SETUP_PROGRESS_REPORTED = 0x0466;
inline constexpr unsigned int WM_SETUP_RUNTIME_RESULT = 0x0800;
inline constexpr unsigned int WM_SETUP_TRAY = 0x2B12;
inline constexpr unsigned int WM_SETUP_DELAY_INIT = 0x2B13;
// The progress page: show the title stored in "ProcressTitle".
inline constexpr unsigned int WM_SETUP_PROGRESS_TITLE = 0x2B14;
inline constexpr unsigned int WM_SETUP_PROGRESS_START = 0x2B15;
inline constexpr unsigned int WM_SETUP_PROGRESS_DONE = 0x2B16;
inline constexpr unsigned int WM_SETUP_PROGRESS_FAIL = 0x2B17;

// Timer ids a skinned window acts on: hide itself, end the nested run that
// waits on it.
inline constexpr unsigned int kHideTimer = 1002;
inline constexpr unsigned int kEndNestedRunTimer = 1003;

}  // namespace ui

#endif  // UI_SKIN_SETUP_MESSAGES_H_
