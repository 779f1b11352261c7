/*
 * Drives the installation progress page: a progress bar that the installation tasks move, a title
 * line, and a slide show painted by the page's erase callback. OnInit places the bar, registers it
 * as the progress window and under kProgressHandleKey, and shows the first slide at full opacity.
 * WM_SETUP_PROGRESS_START starts a 50 ms timer; each tick creeps the bar forward while no stage
 * has begun and steps the slide fades. DONE stops the timer and chooses Next, while FAIL hides the
 * page and chooses Exit; both end the page's wait.
 */
#include "ui/dialog/install_progress_dialog.h"

#include <algorithm>
#include <string>

#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/progress_bar.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"
#include "ui/skin/wizard_state.h"

namespace ui {

namespace {

// The index of this page in the page table; slides are drawn only while it is the current page.
constexpr int kProgressPageIndex = 2;
constexpr UINT_PTR kAnimationTimer = 4;
// Added to the idle position on each tick while the stage is still 0.
constexpr uint32_t kIdleCreep = 25;
// Ticks of one slide: fade in over 10, hold, fade out from 60 to 69.
constexpr int kFadeInTicks = 10;
constexpr int kFadeOutTick = 60;
// At 50 ms per tick a slide lasts 3.5 seconds: 0.5 s fading in, about 2.5 s held and 0.5 s fading
// out.
constexpr int kSlideTicks = 70;

// The slide show of the one progress page; UI thread.
struct SlideShow {
  int current = -1;  // -1: no slides
  int tick = 0;
  float opacity = 0.0f;
};
// A single process-wide show held in a function-local static and shared by the erase callback and
// the timer.
SlideShow& Slides() {
  static SlideShow show;
  return show;
}

RECT SlideRect() {
  return {ScaleX(1), ScaleY(62), ScaleX(1) + ScaleX(538), ScaleY(62) + ScaleY(298)};
}

void DrawProgressPage(HDC dc, HWND page) {
  DrawPageBackground(dc, IDB_PROGRESS_BACKGROUND);
  DrawPageSteps(dc, page, 3);
}

// The page's background while it is the current page: the back buffer and
// the current slide over it.
bool EraseWithSlide(HWND page, HDC dc) {
  // Paints nothing and returns false unless this window is the current page at index 2.
  if (CurrentPageIndex() != kProgressPageIndex || CurrentWizardPage().window != page)
    return false;
  RECT client;
  ::GetClientRect(page, &client);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, SkinBackBuffer(page), 0, 0, SRCCOPY);
  const SlideShow& show = Slides();
  const auto& slides = SkinResources::GetInstance()->slides();
  // The index check skips drawing when there are no slides or the index is past the end of the
  // list.
  if (show.current >= 0 && show.current < static_cast<int>(slides.size())) {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    DrawSkinImage(graphics.get(), &slides[show.current], SlideRect(), show.opacity);
  }
  return true;
}

void OnInit(HWND page) {
  PlaceControls(page, {{IDC_TEXT, 20, 374, 300, 20}});
  InitWizardPage(page, DrawProgressPage);
  SetSkinEraseCallback(page, EraseWithSlide);
  SetControlTexts(page, {{IDC_PREVIOUS, L"上一步(&P)"},
                         {IDC_INSTALL, L"安装(&I)"},
                         {IDCANCEL, L"取消(&C)"}});
  ::EnableWindow(::GetDlgItem(page, IDCLOSE), FALSE);
  LayoutBottomButtons(page, {IDCANCEL, IDC_INSTALL, IDC_PREVIOUS});

  HWND bar = ::GetDlgItem(page, IDC_PROGRESS_BAR);
  ::SetWindowPos(bar, nullptr, ScaleX(2), ScaleY(361), ScaleX(536), ScaleY(10),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  AttachProgressBar(bar);
  ::SendMessageW(bar, WM_SETUP_PROGRESS_RANGE, 0, kProgressScale);
  setup::StoreWindowProperty(setup::kProgressHandleKey, bar);
  SetProgressBarWindow(bar);

  // The title text goes just under the bar, 3 pixels right of the welcome step label's left edge,
  // with both rectangles in page client coordinates.
  RECT welcome, bar_rect, title;
  ::GetWindowRect(::GetDlgItem(page, IDC_STEP_WELCOME), &welcome);
  ::GetWindowRect(bar, &bar_rect);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&welcome), 2);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&bar_rect), 2);
  ::GetWindowRect(::GetDlgItem(page, IDC_TEXT), &title);
  ::SetWindowPos(::GetDlgItem(page, IDC_TEXT), nullptr, welcome.left + ScaleX(3),
                 bar_rect.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The first slide is up when the page is: a page that first fades in
  // from its bare background looks empty, as if nothing were happening.
  Slides() = SkinResources::GetInstance()->slides().empty()
                 ? SlideShow()
                 : SlideShow{0, kFadeInTicks, 1.0f};
}

void OnAnimationTick(HWND page) {
  if (GetProgressStage() == 0) {
    // The position is capped at kProgressScale, so a position 10 below the cap moves to the cap
    // rather than 15 past it.
    const uint32_t position = std::min<uint32_t>(GetIdleProgressPosition() + kIdleCreep,
                                                 kProgressScale);
    SetIdleProgressPosition(position);
    ::SendDlgItemMessageW(page, IDC_PROGRESS_BAR, WM_SETUP_PROGRESS_POS, position, 0);
  }
  SlideShow& show = Slides();
  if (show.current < 0) return;
  ++show.tick;
  bool changed = false;
  // Ticks 1 to 10 add 0.1 each, reaching 1.0; ticks 11 to 59 change nothing and repaint nothing.
  if (show.tick <= kFadeInTicks) {
    show.opacity = std::min(1.0f, show.opacity + 0.1f);
    changed = true;
  } else if (show.tick >= kFadeOutTick && show.tick < kSlideTicks) {
    show.opacity = std::max(0.0f, show.opacity - 0.1f);
    changed = true;
  } else if (show.tick >= kSlideTicks) {
    show.tick = 0;
    show.current = (show.current + 1) % static_cast<int>(
                                            SkinResources::GetInstance()->slides().size());
  }
  if (changed) {
    // Only the slide rectangle is invalidated, with erase, so the erase callback repaints it.
    const RECT slide = SlideRect();
    ::InvalidateRect(page, &slide, TRUE);
  }
}

void ShowTitle(HWND page) {
  std::wstring title;
  setup::SetupContext::GetWString(setup::kProcressTitleKey, &title);
  ::SetDlgItemTextW(page, IDC_TEXT, title.c_str());
}

}  // namespace

INT_PTR CALLBACK InstallProgressDialogProc(HWND page, UINT message, WPARAM wparam,
                                           LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(page);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDC_MINIMIZE) ::ShowWindow(page, SW_MINIMIZE);
      return TRUE;
    case WM_SETUP_PROGRESS_START:
      ::SetTimer(page, kAnimationTimer, 50, nullptr);
      return TRUE;
    case WM_TIMER:
      if (wparam == kAnimationTimer) OnAnimationTick(page);
      return TRUE;
    case WM_SETUP_PROGRESS_TITLE:
      ShowTitle(page);
      return TRUE;
    case WM_SETUP_PROGRESS_DONE:
      ::KillTimer(page, kAnimationTimer);
      ChooseAndEndRun(page, setup::kStateNext);
      return TRUE;
    case WM_SETUP_PROGRESS_FAIL:
      ::ShowWindow(page, SW_HIDE);
      ChooseAndEndRun(page, setup::kStateExit);
      return TRUE;
    case WM_DESTROY:
      // The progress window is cleared before the page and its bar go away.
      SetProgressBarWindow(nullptr);
      DetachSkin(page);
      EndNestedRun();
      return TRUE;
  }
  return FALSE;
}

}  // namespace ui
