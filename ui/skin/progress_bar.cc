/*
 * Turns a static control into a progress bar by swapping its window procedure. A heap BarState,
 * stored in the control's user data, holds the range, the position and the previous procedure. A
 * rising position redraws the fill through a window DC. A falling one invalidates the strip it
 * gave up, so the erase copies the page's background back in. WM_NCDESTROY restores the old
 * procedure and frees the state.
 */
#include "ui/skin/progress_bar.h"

#include "setup/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_layout.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace ui {

namespace {

struct BarState {
  WNDPROC previous = nullptr;
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};

BarState* StateOf(HWND bar) {
  return reinterpret_cast<BarState*>(::GetWindowLongPtrW(bar, GWLP_USERDATA));
}

int FillWidth(HWND bar, const BarState& state, int position) {
  RECT client;
  ::GetClientRect(bar, &client);
  return ProgressFillWidth(position, state.minimum, state.maximum, client.right);
}

// The fill for the current position, centred in the bar's height.
void DrawFill(HWND bar, HDC dc, const BarState& state) {
  const SkinImage* image = SkinResources::GetInstance()->Image(IDB_PROGRESS_FILL);
  if (!image || !*image) return;
  RECT client;
  ::GetClientRect(bar, &client);
  const int width = FillWidth(bar, state, state.position);
  if (width <= 0) return;
  const int height = ScaleY(image->height);
  const int top = (client.bottom - height) / 2;
  const RECT dest = {0, top, width, top + height};
  // The source is the same fraction of the image's width as the fill is of the bar, so the image
  // is cropped rather than the whole image being squeezed into the fill.
  const RECT source = {0, 0,
                       ProgressFillWidth(state.position, state.minimum, state.maximum,
                                         image->width),
                       image->height};
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  DrawSkinImagePart(graphics.get(), image, dest, source);
}

void SetPosition(HWND bar, BarState& state, int position) {
  // This must be read before the position changes, because FillWidth afterwards gives the new
  // width.
  const int old_width = FillWidth(bar, state, state.position);
  const bool shrinks = position < state.position;
  state.position = position;
  if (shrinks) {
    // Only the strip given up is painted again, from the page's background.
    RECT strip;
    ::GetClientRect(bar, &strip);
    // The strip runs from the new fill's right edge to the old one's. Erasing it makes
    // WM_ERASEBKGND copy the page background in.
    strip.right = old_width;
    strip.left = FillWidth(bar, state, position);
    ::InvalidateRect(bar, &strip, TRUE);
    return;
  }
  // An equal or larger position draws the whole fill again over the old one.
  ScopedWindowDc dc(bar);
  DrawFill(bar, dc.get(), state);
}

LRESULT CALLBACK ProgressBarProc(HWND bar, UINT message, WPARAM wparam, LPARAM lparam) {
  BarState* state = StateOf(bar);
  // Messages arriving before attachment, or after WM_NCDESTROY has cleared the state, go to the
  // default procedure.
  if (!state) return ::DefWindowProcW(bar, message, wparam, lparam);
  // This is copied because WM_NCDESTROY deletes the state before the final CallWindowProcW.
  const WNDPROC previous = state->previous;
  switch (message) {
    case WM_SETUP_PROGRESS_RANGE:
      state->minimum = static_cast<int>(wparam);
      state->maximum = static_cast<int>(lparam);
      return 0;
    case WM_SETUP_PROGRESS_POS:
      SetPosition(bar, *state, static_cast<int>(wparam));
      return 0;
    case WM_SETUP_PROGRESS_REPORTED:
      SetPosition(bar, *state, static_cast<int>(TakeReportedPosition()));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(bar, &paint);
      DrawFill(bar, dc, *state);
      ::EndPaint(bar, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The groove is part of the page's background.
      HWND page = ::GetParent(bar);
      RECT rect;
      ::GetWindowRect(bar, &rect);
      ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
      // The window rectangle is mapped into the page's client coordinates. Returning 1 marks the
      // background as erased, and the previous procedure is not called.
      CopySkinBackground(page, rect, reinterpret_cast<HDC>(wparam));
      return 1;
    }
    case WM_NCDESTROY:
      ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      ::SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
      delete state;
      break;
  }
  return ::CallWindowProcW(previous, bar, message, wparam, lparam);
}

}  // namespace

bool AttachProgressBar(HWND bar) {
  // Any nonzero user data counts as already attached, not only an earlier attachment.
  if (!bar || StateOf(bar)) return false;
  auto* state = new BarState;
  ::SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  // The user data is set first, so the state exists for the first message the new procedure
  // receives.
  state->previous = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgressBarProc)));
  return true;
}

}  // namespace ui
