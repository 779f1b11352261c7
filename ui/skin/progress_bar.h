#ifndef UI_SKIN_PROGRESS_BAR_H_
#define UI_SKIN_PROGRESS_BAR_H_

#include <windows.h>

namespace ui {

// Turns |bar| (a static control of the progress page) into the setup's
// progress bar: WM_SETUP_PROGRESS_RANGE sets its range, WM_SETUP_PROGRESS_POS
// its position, WM_SETUP_PROGRESS_REPORTED moves it to the position the
// installation reported last (TakeReportedPosition). A growing bar draws
// only the new part of the fill (image IDB_PROGRESS_FILL); a shrinking one
// lets the page repaint the strip it gave up. UI thread; the state goes
// with the control.
bool AttachProgressBar(HWND bar);

}  // namespace ui

#endif  // UI_SKIN_PROGRESS_BAR_H_
