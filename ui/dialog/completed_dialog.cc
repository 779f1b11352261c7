#include "ui/dialog/completed_dialog.h"

#include <string>

#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

constexpr int kRunNow = 1045;
constexpr int kNewFeatures = 1046;
constexpr int kAutoStart = 1047;
constexpr int kHomePage = 1038;
constexpr int kFinish = 1017;
constexpr int kSeparatorImage = 152;
constexpr int kBoxGap = 6;  // pixels between the check boxes, not scaled

void DrawCompletedPage(HDC dc, HWND page) {
  DrawPageBackground(dc, 200);
  {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    DrawSkinImageScaled(graphics.get(), kSeparatorImage, ScaleX(78), ScaleY(90));
  }
  DrawPageSteps(dc, page, 4);
}

RECT ChildRect(HWND page, int id) {
  RECT rect = {};
  ::GetWindowRect(::GetDlgItem(page, id), &rect);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void OnInit(HWND page) {
  PlaceControls(page, {{kHeading, 78, 66, 380, 22}, {kRunNow, 80, 110, 380, 20}});
  InitWizardPage(page, DrawCompletedPage);
  SetControlTexts(page, {{kHeading, L"安装完成"},
                         {kRunNow, L"立即运行[ProductName]"},
                         {kNewFeatures, L"显示新特性"},
                         {kAutoStart, L"开机时自动启动[ProductName]"},
                         {kHomePage, L"设置Orvane网为主页"},
                         {kPrevious, L"上一步(&P)"},
                         {kFinish, L"完成(&F)"},
                         {IDCANCEL, L"取消(&C)"}});
  ::EnableWindow(::GetDlgItem(page, kHomePage), FALSE);
  ::ShowWindow(::GetDlgItem(page, kHomePage), SW_HIDE);
  LayoutBottomButtons(page, {kFinish, IDCANCEL, kPrevious});

  const HFONT link = SkinResources::GetInstance()->Font(SkinFont::kLink);
  RECT box = ChildRect(page, kRunNow);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  int top = box.top;
  for (int id : {kAutoStart, kRunNow, kNewFeatures}) {
    ::SetWindowPos(::GetDlgItem(page, id), nullptr, box.left, top, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendDlgItemMessageW(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(link), TRUE);
    ::CheckDlgButton(page, id, BST_CHECKED);
    top += height + kBoxGap;
  }
}

void OnDelayInit(HWND page) {
  std::string restart;
  if (setup::SetupContext::GetString(setup::kNeedRestartKey, &restart) && restart == setup::kTrue) {
    ::CheckDlgButton(page, kRunNow, BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(page, kRunNow), FALSE);
  }
}

const char* Checked(HWND page, int id) {
  return ::IsDlgButtonChecked(page, id) == BST_CHECKED ? setup::kTrue : setup::kFalse;
}

void Finish(HWND page) {
  ::ShowWindow(page, SW_HIDE);
  setup::SetupContext::SetString(setup::kNeedRunExeKey, Checked(page, kRunNow));
  setup::SetupContext::SetString(setup::kNeedShowNewFeatureKey, Checked(page, kNewFeatures));
  setup::SetupContext::SetString(setup::kNeedStartRunExeKey, Checked(page, kAutoStart));
  ChooseAndEndRun(setup::kStateExit);
}

}  // namespace

INT_PTR CALLBACK CompletedDialogProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(page);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kFinish:
        case kCloseButton:
          Finish(page);
          break;
        case kMinimizeButton:
          ::ShowWindow(page, SW_MINIMIZE);
          break;
      }
      return TRUE;
    case WM_SETUP_DELAY_INIT:
      OnDelayInit(page);
      return TRUE;
    case WM_CLOSE:
      Finish(page);
      ::DestroyWindow(page);
      return TRUE;
    case WM_DESTROY:
      DetachSkin(page);
      EndNestedRun();
      return TRUE;
  }
  return FALSE;
}

}  // namespace ui
