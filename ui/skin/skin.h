#ifndef UI_SKIN_SKIN_H_
#define UI_SKIN_SKIN_H_

#include <windows.h>

#include "ui/skin/button_state.h"

namespace ui {

// Paints a window's own content into its back buffer (|dc|), once, when
// the skin is attached.
using SkinDrawCallback = void (*)(HDC dc, HWND window);
// Paints one owner-drawn button; |dc| already holds the background.
using ButtonDrawCallback = void (*)(HDC dc, HWND button, ButtonVisual state,
                                    bool focused);
// Erases |window| itself instead of the back-buffer copy; false: not
// handled, the copy is used.
using EraseCallback = bool (*)(HWND window, HDC dc);
// Paints the background of static control |control| itself; false: the
// back buffer under the control is copied as usual.
using StaticBackgroundCallback = bool (*)(HWND window, HWND control, HDC dc);

// Loads the skin's images, slides, fonts and icons from the
// setup's resources, once (GDI+ must be running). Always true; missing
// images stay empty and are never drawn.
bool LoadSkin();

// Skins a dialog from its WM_INITDIALOG: the back buffer (framed: the frame
// image IDB_FRAME around the window, the small icon, then |draw|; plain: |draw|
// alone), owner-drawn buttons, the window procedure, the caption buttons and
// title, and the rounded shape. A system frame the template gives the
// window is removed first, so the client area is the whole window. False,
// changing nothing, when |window| is skinned already.
bool AttachFramedSkin(HWND window, SkinDrawCallback draw);
bool AttachPlainSkin(HWND window, SkinDrawCallback draw);
// Buttons of |window| are drawn by the standard painter from now on.
bool UseStandardButtonPainter(HWND window);
// Optional hooks of a skinned window; false when it is not skinned.
bool SetSkinEraseCallback(HWND window, EraseCallback erase);
bool SetSkinStaticBackgroundCallback(HWND window, StaticBackgroundCallback paint);
// Undoes Attach*Skin (from WM_DESTROY); false when |window| is not skinned.
bool DetachSkin(HWND window);

// Copies the part of |window|'s back buffer under |rect| (client
// coordinates of |window|) to (0, 0) of |dc|.
void CopySkinBackground(HWND window, const RECT& rect, HDC dc);
// |window|'s back buffer, or null.
HDC SkinBackBuffer(HWND window);

// The window's shape, in window coordinates as SetWindowRgn takes it: the
// window's rectangle without the pixels that the transparent corners of
// image |png_id| cut away. Null when the image is
// missing. The caller owns the region (SetWindowRgn takes it over).
HRGN BuildCornerRegion(HWND window, int png_id);

// Sets the wizard's step labels (texts, the title font) and places them
// for |step| (1 welcome, 2 options, 3 install, 4 finish); returns the
// current label's left and bottom, where its underline goes.
POINT DrawStepBar(HWND window, int step);
// The top, in client pixels, where DrawStepBar puts the control it moves
// for |step| (the heading, or the text for step 3).
int StepBarMovedControlTop(HWND window, int step);
// The standard underline (image IDB_UNDERLINE) under a label whose left/bottom is
// |at|, into |dc|.
void DrawStepUnderline(HDC dc, POINT at);

// The standard button painter (UseStandardButtonPainter).
void PaintStandardButton(HDC dc, HWND button, ButtonVisual state, bool focused);

// Ends the UI thread's innermost nested loop run (a wizard page's wait);
// nothing when no nested run is active.
void EndNestedRun();

}  // namespace ui

#endif  // UI_SKIN_SKIN_H_
