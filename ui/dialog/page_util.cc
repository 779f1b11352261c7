/*
 * Shared helpers for the wizard pages: DPI-scaled placement, texts, fonts and icons, skin setup,
 * bottom-button layout, page drawing, page switching and ending a page's wait. InitWizardPage is
 * the common setup that each page's OnInit calls after placing its own controls. ChooseAndEndRun
 * is how the pages report a choice: it writes the choice into the setup context when a nested loop
 * waits, and otherwise holds it for the next wait.
 */
#include "ui/dialog/page_util.h"

#include <cstdint>
#include <string_view>

#include "base/logging.h"
#include "base/message_loop.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/wizard_state.h"

namespace ui {

void PlaceControls(HWND window, std::initializer_list<ControlPlace> places) {
  for (const ControlPlace& p : places) {
    // Ids with no control on the window are skipped.
    if (HWND control = ::GetDlgItem(window, p.id)) {
      ::SetWindowPos(control, nullptr, ScaleX(p.x), ScaleY(p.y), ScaleX(p.width),
                     ScaleY(p.height), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void SetControlTexts(HWND window, std::initializer_list<ControlText> texts) {
  for (const ControlText& t : texts) {
    ::SetDlgItemTextW(window, t.id, WithProductName(t.text).c_str());
  }
}

namespace {
BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font) {
  ::SendMessageW(child, WM_SETFONT, font, TRUE);
  return TRUE;
}
}  // namespace

// EnumChildWindows also reaches nested children, so every descendant gets the font.
void SetFontOnAll(HWND window, HFONT font) {
  ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  ::EnumChildWindows(window, SetFontOnChild, reinterpret_cast<LPARAM>(font));
}

void SetSetupIcons(HWND window) {
  SkinResources* skin = SkinResources::GetInstance();
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(skin->small_icon()));
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(skin->big_icon()));
}

void InitWizardPage(HWND page, SkinDrawCallback draw) {
  ::SetWindowPos(page, nullptr, 0, 0, ScaleX(540), ScaleY(400),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetSetupIcons(page);
  SetFontOnAll(page, SkinResources::GetInstance()->Font(SkinFont::kBody));
  AttachPlainSkin(page, draw);
  UseStandardButtonPainter(page);
  ::SetWindowTextW(page, WithProductName(kSetupCaption).c_str());
}

// Each id takes a slot even when it has no control, so later buttons keep their places. At 100%
// with a 540-wide client, the first button spans 464 to 533, the second 390 to 459 and the third
// 316 to 385, all 22 tall and 7 above the bottom.
void LayoutBottomButtons(HWND page, std::initializer_list<int> right_to_left) {
  RECT client;
  ::GetClientRect(page, &client);
  const int width = ScaleX(69);
  const int height = ScaleY(22);
  const int top = client.bottom - ScaleY(29);
  int right = client.right - ScaleX(7);
  for (int id : right_to_left) {
    if (HWND button = ::GetDlgItem(page, id)) {
      ::SetWindowPos(button, nullptr, right - width, top, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    right -= width + ScaleX(5);
  }
}

void DrawPageBackground(HDC dc, int background) {
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  // The destination is sized from IDB_PAGE_BACKGROUND whichever image is drawn, or 540 by 400 when
  // that image is missing.
  const SkinImage* page_image = SkinResources::GetInstance()->Image(IDB_PAGE_BACKGROUND);
  const int width = page_image ? page_image->width : 540;
  const int height = page_image ? page_image->height : 400;
  const RECT dest = {0, 0, ScaleX(width), ScaleY(height)};
  DrawSkinImage(graphics.get(), background, dest);
}

void DrawPageSteps(HDC dc, HWND page, int step) {
  DrawStepUnderline(dc, DrawStepBar(page, step));
}

// The new window is shown and painted just below the one it replaces, so it appears only once
// complete; then the old window is hidden and the new one raised.
void ShowWindowPainted(HWND window, HWND replaced) {
  constexpr UINT kKeepPlace = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  ::SetWindowPos(window, replaced ? replaced : HWND_TOP, 0, 0, 0, 0,
                 kKeepPlace | SWP_SHOWWINDOW);
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  if (replaced) {
    ::ShowWindow(replaced, SW_HIDE);
    ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, kKeepPlace);
  }
  ::SetForegroundWindow(window);
}

void ChooseAndEndRun(HWND page, const char* state) {
  base::MessageLoop* loop = base::MessageLoop::current();
  // No loop, or a loop that is not nested, means no page is waiting, so the choice is held instead
  // of written.
  if (!loop || !loop->IsNested()) {
    LOG(INFO) << "choice " << state << " made while no page waits; held for the next wait";
    HoldChoice(page, state);
    return;
  }
  // The state is written before the nested run ends, so the value is in place when the waiting
  // code resumes.
  setup::SetupContext::SetString(setup::kChangeStateKey, state);
  EndNestedRun();
}

}  // namespace ui
