/*
 * Runs the last wizard page, where the user picks what happens after installation. OnInit lays out
 * and skins the page and stacks the three option boxes, all checked; a later WM_SETUP_DELAY_INIT
 * unchecks and disables run-now when a restart is pending. Finish, reached from the Finish button,
 * the close command or WM_CLOSE, turns the boxes into setup context strings, records the autostart
 * box for the report and ends the page's wait with the Exit state.
 */
#include "ui/dialog/completed_dialog.h"

#include <string>

#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

constexpr int kBoxGap = 6;  // pixels between the check boxes, not scaled

void DrawCompletedPage(HDC dc, HWND page) {
  DrawPageBackground(dc, IDB_PAGE_BACKGROUND);
  {
    ScopedGpGraphics graphics = GraphicsForDc(dc);
    DrawSkinImageScaled(graphics.get(), IDB_SEPARATOR, ScaleX(78), ScaleY(90));
    DrawSkinImageScaled(graphics.get(), IDB_COMPLETED_PICTURE, ScaleX(40), ScaleY(192));
  }
  DrawPageSteps(dc, page, 4);
}

// Gives a child's rectangle in the page's client coordinates: MapWindowPoints converts both
// corners from screen coordinates.
RECT ChildRect(HWND page, int id) {
  RECT rect = {};
  ::GetWindowRect(::GetDlgItem(page, id), &rect);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void OnInit(HWND page) {
  PlaceControls(page, {{IDC_HEADING, 78, 66, 380, 22}, {IDC_RUN_NOW, 80, 110, 380, 20}});
  InitWizardPage(page, DrawCompletedPage);
  SetControlTexts(page, {{IDC_HEADING, L"安装完成"},
                         {IDC_RUN_NOW, L"立即运行[ProductName]"},
                         {IDC_NEW_FEATURES, L"显示新特性"},
                         {IDC_AUTO_START, L"开机时自动启动[ProductName]"},
                         {IDC_HOME_PAGE, L"设置Orvane网为主页"},
                         {IDC_PREVIOUS, L"上一步(&P)"},
                         {IDC_FINISH, L"完成(&F)"},
                         {IDCANCEL, L"取消(&C)"}});
  ::EnableWindow(::GetDlgItem(page, IDC_HOME_PAGE), FALSE);
  ::ShowWindow(::GetDlgItem(page, IDC_HOME_PAGE), SW_HIDE);
  // Laid out right to left from the bottom-right corner: Finish outermost, then Cancel, then
  // Previous.
  LayoutBottomButtons(page, {IDC_FINISH, IDCANCEL, IDC_PREVIOUS});

  const HFONT link = SkinResources::GetInstance()->Font(SkinFont::kLink);
  RECT box = ChildRect(page, IDC_RUN_NOW);
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  int top = box.top;
  // Stacks the boxes downward from run-now's template top, each as wide and tall as run-now. With
  // a 20-pixel height, auto-start lands at that top, run-now 26 pixels lower and new-features 52
  // lower.
  for (int id : {IDC_AUTO_START, IDC_RUN_NOW, IDC_NEW_FEATURES}) {
    ::SetWindowPos(::GetDlgItem(page, id), nullptr, box.left, top, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendDlgItemMessageW(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(link), TRUE);
    ::CheckDlgButton(page, id, BST_CHECKED);
    top += height + kBoxGap;
  }
}

void OnDelayInit(HWND page) {
  std::string restart;
  // Only an existing NeedRestart value equal to the true string disables run-now; a missing key or
  // any other value leaves the box as the user set it.
  if (setup::SetupContext::GetString(setup::kNeedRestartKey, &restart) && restart == setup::kTrue) {
    ::CheckDlgButton(page, IDC_RUN_NOW, BST_UNCHECKED);
    ::EnableWindow(::GetDlgItem(page, IDC_RUN_NOW), FALSE);
  }
}

const char* Checked(HWND page, int id) {
  return ::IsDlgButtonChecked(page, id) == BST_CHECKED ? setup::kTrue : setup::kFalse;
}

void Finish(HWND page) {
  ::ShowWindow(page, SW_HIDE);
  setup::SetupContext::SetString(setup::kNeedRunExeKey, Checked(page, IDC_RUN_NOW));
  setup::SetupContext::SetString(setup::kNeedShowNewFeatureKey, Checked(page, IDC_NEW_FEATURES));
  setup::SetupContext::SetString(setup::kNeedStartRunExeKey, Checked(page, IDC_AUTO_START));
  data_report::InstallResult::GetInstance()->SetAutoStartChecked(
      ::IsDlgButtonChecked(page, IDC_AUTO_START) == BST_CHECKED);
  ChooseAndEndRun(page, setup::kStateExit);
}

}  // namespace

INT_PTR CALLBACK CompletedDialogProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(page);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_FINISH:
        case IDCLOSE:
          Finish(page);
          break;
        case IDC_MINIMIZE:
          ::ShowWindow(page, SW_MINIMIZE);
          break;
      }
      // Every command counts as handled; Finish and close do not destroy the page, only WM_CLOSE
      // does.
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
