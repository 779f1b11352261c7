// The standard look of skinned buttons.
#include "setup/resource_ids.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

constexpr int kMaxButtonText = 256;

// Draws the caption centred on one line in the button's own font. A disabled button first gets a
// light copy one pixel down and right, under grey text, which gives an engraved look.
void DrawButtonText(HDC dc, HWND button, ButtonVisual state) {
  wchar_t text[kMaxButtonText + 1] = {};
  ::GetWindowTextW(button, text, kMaxButtonText + 1);
  RECT rect;
  ::GetClientRect(button, &rect);
  rect.bottom -= 1;
  ScopedSelectObject font(
      dc, reinterpret_cast<HGDIOBJ>(::SendMessageW(button, WM_GETFONT, 0, 0)));
  ::SetBkMode(dc, TRANSPARENT);
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (state == kButtonDisabled) {
    RECT shadow = rect;
    ::OffsetRect(&shadow, 1, 1);
    ::SetTextColor(dc, RGB(237, 241, 246));
    ::DrawTextW(dc, text, -1, &shadow, format);
    ::SetTextColor(dc, RGB(128, 128, 128));
  } else {
    ::SetTextColor(dc, RGB(12, 78, 124));
  }
  ::DrawTextW(dc, text, -1, &rect, format);
}

}  // namespace

// Fills the client area with the skin image picked from the control id and state. The GDI+
// graphics object ends with its scope before GDI draws the focus frame and text on the same DC.
void PaintStandardButton(HDC dc, HWND button, ButtonVisual state, bool focused) {
  const int id = ::GetDlgCtrlID(button);
  RECT rect;
  ::GetClientRect(button, &rect);
  {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    DrawSkinImage(graphics.get(), ButtonImageId(id, state), rect);
  }
  // Close and minimise are image-only: they get no focus frame and no caption.
  if (id == IDCLOSE || id == IDC_MINIMIZE) return;
  if (focused) {
    RECT focus = rect;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
  DrawButtonText(dc, button, state);
}

}  // namespace ui
