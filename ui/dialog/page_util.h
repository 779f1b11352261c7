#ifndef UI_DIALOG_PAGE_UTIL_H_
#define UI_DIALOG_PAGE_UTIL_H_

#include <windows.h>

#include <initializer_list>
#include <string>

#include "ui/skin/skin.h"
#include "ui/skin/skin_util.h"

namespace ui {

// Controls that several page templates share.

// A control's place at 96 DPI, in client pixels.
struct ControlPlace {
  int id;
  int x;
  int y;
  int width;
  int height;
};

// Moves and sizes the listed controls (scaled to the screen DPI). The
// pages place their controls in pixels, so they look the same whatever
// font stands in for the templates' one.
void PlaceControls(HWND window, std::initializer_list<ControlPlace> places);

struct ControlText {
  int id;
  const wchar_t* text;
};
// Sets the texts (with the product name) of the listed controls.
void SetControlTexts(HWND window, std::initializer_list<ControlText> texts);

// Gives |font| to |window| and every child window of it.
void SetFontOnAll(HWND window, HFONT font);

// The setup's icons, 16x16 and 32x32, on |window|.
void SetSetupIcons(HWND window);

// The common start of a wizard page: 540x400 (scaled) where it stands,
// icons, the plain skin with |draw|, the standard button painter, the title
// and the body font everywhere.
void InitWizardPage(HWND page, SkinDrawCallback draw);

// The bottom row of a wizard page, given right to left: 69x22 buttons,
// the first ScaleX(7) from the right edge, their tops ScaleY(29) above the
// bottom, ScaleX(5) apart.
void LayoutBottomButtons(HWND page, std::initializer_list<int> right_to_left);

// The common part of a page's drawing: image |background| (IDB_PAGE_BACKGROUND or
// IDB_PROGRESS_BACKGROUND)
// scaled over the page. Then DrawPageSteps after the page's own extras.
void DrawPageBackground(HDC dc, int background);
void DrawPageSteps(HDC dc, HWND page, int step);

// Shows |window| painted whole, on top, and gives it the foreground. With
// |replaced|, |window| takes its place on the screen: it goes up behind
// |replaced|, is painted there, and is uncovered when |replaced| hides, so
// the screen shows one of the two whole at every moment. UI thread.
// Under Wine on an X display without a window manager, hiding one of the
// setup's windows (popups with a system menu, which Wine hands to the
// window manager) holds the thread two seconds waiting for a manager's
// answer; |replaced| stays on the screen meanwhile, |window| is not seen
// half drawn and starts its work the moment it is uncovered.
void ShowWindowPainted(HWND window, HWND replaced);

// The user's choice on |page|: writes "ChangeState" = |state| and ends the
// nested loop run the page's task waits in. With no task waiting, the
// choice is held for the next wait instead (ChangeDialog delivers it when
// that wait is for the same page); writing it now would reroute the steps
// still running.
void ChooseAndEndRun(HWND page, const char* state);

}  // namespace ui

#endif  // UI_DIALOG_PAGE_UTIL_H_
