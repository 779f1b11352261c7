#include "ui/dialog/license_dialog.h"

#include <algorithm>
#include <string>

#include "base/logging.h"
#include "setup/resource_ids.h"
#include "setup/setup_context_keys.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
constexpr int kBlinkSteps = 20;

// The agreement highlight: one page, UI thread.
struct Blink {
  bool running = false;
  int step = 0;
  float opacity = 0.0f;
  RECT banner = {};  // client coordinates of the page
};
Blink& PageBlink() {
  static Blink blink;
  return blink;
}

std::wstring LicenceText() {
  HMODULE module = ::GetModuleHandleW(nullptr);
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(IDR_LICENSE), L"LICENSE");
  if (!info) return std::wstring();
  HGLOBAL loaded = ::LoadResource(module, info);
  const auto* data = static_cast<const wchar_t*>(loaded ? ::LockResource(loaded) : nullptr);
  const size_t length = ::SizeofResource(module, info) / sizeof(wchar_t);
  // Shown from the second character: the first is the byte-order mark.
  return data && length > 1 ? std::wstring(data + 1, length - 1) : std::wstring();
}

void DrawLicencePage(HDC dc, HWND page) {
  DrawPageBackground(dc, IDB_PAGE_BACKGROUND);
  DrawPageSteps(dc, page, 1);
}

RECT ChildRect(HWND page, int id) {
  RECT rect = {};
  ::GetWindowRect(::GetDlgItem(page, id), &rect);
  ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The check box's background while the band blinks: the back buffer with
// the banner image over the banner rectangle at the current opacity.
bool PaintAgreementBackground(HWND page, HWND control, HDC dc) {
  const Blink& blink = PageBlink();
  if (::GetDlgCtrlID(control) != IDC_AGREEMENT || !blink.running) return false;
  const RECT box = ChildRect(page, IDC_AGREEMENT);
  CopySkinBackground(page, box, dc);
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  RECT banner = blink.banner;
  ::OffsetRect(&banner, -box.left, -box.top);
  DrawSkinImage(graphics.get(), IDB_AGREEMENT_BANNER, banner, blink.opacity);
  return true;
}

void OnInit(HWND page) {
  PlaceControls(page, {{IDC_HEADING, 17, 70, 500, 20},
                       {IDC_LICENSE_INTRO, 17, 72, 506, 20},
                       {IDC_LICENSE_TEXT, 0, 96, 540, 200},
                       {IDC_AGREEMENT, 17, 320, 480, 20}});
  InitWizardPage(page, DrawLicencePage);
  SetControlTexts(page, {{IDC_HEADING, L"欢迎使用[ProductName]"},
                         {IDC_LICENSE_INTRO, L"在安装软件前, 请仔细阅读下面的软件许可协议和青少年上网安全指引。"},
                         {IDC_AGREEMENT, L"我已阅读并同意软件许可协议和青少年上网安全指引"},
                         {IDC_PREVIOUS, L"上一步(&P)"},
                         {IDC_NEXT, L"下一步(&N)"},
                         {IDCANCEL, L"取消(&C)"}});
  const RECT check_template = ChildRect(page, IDC_AGREEMENT);
  RECT edit = ChildRect(page, IDC_LICENSE_TEXT);
  RECT client;
  ::GetClientRect(page, &client);
  ::SetWindowPos(::GetDlgItem(page, IDC_LICENSE_TEXT), nullptr, ScaleX(1), edit.top + ScaleY(3),
                 client.right - ScaleX(2), edit.bottom - edit.top + ScaleY(7),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  LayoutBottomButtons(page, {IDCANCEL, IDC_NEXT, IDC_PREVIOUS});

  edit = ChildRect(page, IDC_LICENSE_TEXT);
  RECT window;
  ::GetWindowRect(page, &window);
  Blink& blink = PageBlink();
  blink.banner = {0, edit.bottom, window.right - window.left,
                  window.bottom - window.top - ScaleY(35)};
  // The heading goes to the lower part of the band (the step bar moves it
  // there); the box is centred in the part above it, so that the two never
  // overlap, whatever the DPI.
  const int box_height = check_template.bottom - check_template.top;
  const int above_heading = std::min<int>(blink.banner.bottom, StepBarMovedControlTop(page, 1));
  ::SetWindowPos(::GetDlgItem(page, IDC_AGREEMENT), nullptr, ScaleX(17),
                 (blink.banner.top + above_heading - box_height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const int margin = check_template.left - ScaleX(1);
  ::SendDlgItemMessageW(page, IDC_LICENSE_TEXT, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                        MAKELPARAM(margin, margin));
  ::SetDlgItemTextW(page, IDC_LICENSE_TEXT, LicenceText().c_str());
  ::SendDlgItemMessageW(page, IDC_LICENSE_TEXT, EM_SETREADONLY, TRUE, 0);
  ::EnableWindow(::GetDlgItem(page, IDC_NEXT), TRUE);
  SetSkinStaticBackgroundCallback(page, PaintAgreementBackground);
}

void StopBlink(HWND page) {
  Blink& blink = PageBlink();
  if (!blink.running) return;
  ::KillTimer(page, kBlinkTimer);
  blink.running = false;
  ::InvalidateRect(::GetDlgItem(page, IDC_AGREEMENT), nullptr, TRUE);
}

void StartBlink(HWND page) {
  Blink& blink = PageBlink();
  if (blink.running) return;
  blink.running = true;
  blink.step = 0;
  blink.opacity = 0.0f;
  ::SetTimer(page, kBlinkTimer, 50, nullptr);
}

void OnBlinkTick(HWND page) {
  Blink& blink = PageBlink();
  if (blink.step < 10) {
    blink.opacity += 0.1f;
  } else {
    blink.opacity -= 0.1f;
    if (blink.opacity < 0.1f) blink.opacity = 0.0f;
  }
  ::InvalidateRect(::GetDlgItem(page, IDC_AGREEMENT), nullptr, TRUE);
  if (++blink.step >= kBlinkSteps) StopBlink(page);
}

void OnCommand(HWND page, int id) {
  switch (id) {
    case IDCANCEL:
    case IDCLOSE:
      ChooseAndEndRun(page, setup::kStateCancel);
      break;
    // No page comes before this one: its Previous button is hidden and
    // disabled, and a command that reaches it anyway must not leave the
    // flow waiting for a page that does not exist.
    case IDC_PREVIOUS:
      LOG(WARNING) << "Previous on the licence page ignored";
      break;
    case IDC_NEXT:
      if (::IsDlgButtonChecked(page, IDC_AGREEMENT) == BST_CHECKED) {
        StopBlink(page);
        ChooseAndEndRun(page, setup::kStateNext);
      } else {
        StartBlink(page);
      }
      break;
    case IDC_MINIMIZE:
      ::ShowWindow(page, SW_MINIMIZE);
      break;
  }
}

}  // namespace

INT_PTR CALLBACK LicenseDialogProc(HWND page, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(page);
      return TRUE;
    case WM_COMMAND:
      OnCommand(page, LOWORD(wparam));
      return TRUE;
    case WM_TIMER:
      if (wparam == kBlinkTimer) OnBlinkTick(page);
      return TRUE;
    case WM_DESTROY:
      DetachSkin(page);
      EndNestedRun();
      return TRUE;
  }
  return FALSE;
}

}  // namespace ui
