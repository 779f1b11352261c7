/*
 * Builds and runs the modeless window shown while the system is checked. OnInit skins it, sets its
 * texts and fonts, disables Cancel and close, and pins Cancel to the bottom bar; CheckSystemProc
 * routes its messages. Minimising hides the window and adds a notification-area icon whose
 * callback message comes back to the same procedure, where a left click removes the icon and shows
 * the window again. TrayIcon builds the identity that adding and removing both use, so the two
 * always name the same icon.
 */
#include "ui/dialog/check_system_dialog.h"

#include <shellapi.h>

#include <cwchar>

#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace ui {

namespace {

// The icon's uID; the shell passes it back as the wparam of WM_SETUP_TRAY, which is how a click on
// this icon is matched.
constexpr UINT kTrayIconId = 10;
constexpr wchar_t kCheckingText[] = L"正在检查安装环境，请稍候...";
constexpr wchar_t kQuitQuestion[] = L"您确定要退出[ProductName]的安装吗?";
constexpr wchar_t kRestoreTip[] = L"单击这里恢复";

void DrawCheckSystem(HDC dc, HWND) {
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  DrawSkinImageScaled(graphics.get(), IDB_CHECK_SYSTEM, ScaleX(20), ScaleY(44));
}

// Fills only the fields that identify the icon (window and uID) and zeroes the rest, so NIM_DELETE
// finds the icon that NIM_ADD created.
NOTIFYICONDATAW TrayIcon(HWND window) {
  NOTIFYICONDATAW icon = {};
  // The pre-Vista size: every system knows it and it holds the balloon.
  icon.cbSize = NOTIFYICONDATAW_V2_SIZE;
  icon.hWnd = window;
  icon.uID = kTrayIconId;
  return icon;
}

void MinimizeToTray(HWND window) {
  ::ShowWindow(window, SW_HIDE);
  NOTIFYICONDATAW icon = TrayIcon(window);
  icon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP | NIF_INFO;
  icon.uCallbackMessage = WM_SETUP_TRAY;
  icon.hIcon = SkinResources::GetInstance()->small_icon();
  // The structure starts zeroed and at most size-1 characters are copied, so the last character
  // always stays the terminator.
  std::wcsncpy(icon.szTip, kRestoreTip, std::size(icon.szTip) - 1);
  std::wcsncpy(icon.szInfo, kRestoreTip, std::size(icon.szInfo) - 1);
  ::GetWindowTextW(window, icon.szInfoTitle, std::size(icon.szInfoTitle));
  icon.dwInfoFlags = NIIF_INFO;
  icon.uTimeout = 100;
  ::Shell_NotifyIconW(NIM_ADD, &icon);
}

void RemoveTrayIcon(HWND window) {
  NOTIFYICONDATAW icon = TrayIcon(window);
  ::Shell_NotifyIconW(NIM_DELETE, &icon);
}

void OnInit(HWND window) {
  SetSetupIcons(window);
  AttachFramedSkin(window, DrawCheckSystem);
  UseStandardButtonPainter(window);
  ::SetWindowTextW(window, WithProductName(kSetupCaption).c_str());
  SetControlTexts(window, {{IDCANCEL, L"取消"}, {IDC_TEXT, kCheckingText}});
  ::EnableWindow(::GetDlgItem(window, IDCANCEL), FALSE);
  ::EnableWindow(::GetDlgItem(window, IDCLOSE), FALSE);
  const WPARAM body =
      reinterpret_cast<WPARAM>(SkinResources::GetInstance()->Font(SkinFont::kBody));
  ::SendDlgItemMessageW(window, IDCANCEL, WM_SETFONT, body, TRUE);
  ::SendDlgItemMessageW(window, IDC_TEXT, WM_SETFONT, body, TRUE);
  RECT client;
  ::GetClientRect(window, &client);
  PlaceControls(window, {{IDC_TEXT, 86, 58, 240, 20}});
  HWND cancel = ::GetDlgItem(window, IDCANCEL);
  RECT cancel_rect;
  ::GetWindowRect(cancel, &cancel_rect);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&cancel_rect), 2);
  // The template's height depends on the dialog font; keep the button on
  // the bottom bar.
  ::SetWindowPos(cancel, nullptr, client.right - ScaleX(8) - ScaleX(69),
                 client.bottom - ScaleY(6) - ScaleX(22), ScaleX(69), ScaleX(22),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CheckSystemProc(HWND window, UINT message, WPARAM wparam,
                                 LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInit(window);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDCANCEL:
        case IDCLOSE:
          // Yes only records the result pair for the report; No changes nothing, and the window
          // stays open either way.
          if (SkinMessageBox(kQuitQuestion, kSetupCaption, window,
                             MB_YESNO | MB_ICONINFORMATION) == IDYES) {
            data_report::InstallResult::GetInstance()->SetResultPair(2, 1);
          }
          return TRUE;
        case IDC_MINIMIZE:
          MinimizeToTray(window);
          return TRUE;
      }
      break;
    case WM_SETUP_TRAY:
      // Other mouse events on the icon are ignored; only a left press on this icon restores the
      // window.
      if (wparam == kTrayIconId && lparam == WM_LBUTTONDOWN) {
        RemoveTrayIcon(window);
        ::ShowWindow(window, SW_SHOW);
      }
      return TRUE;
    case WM_CLOSE:
      ::DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      DetachSkin(window);
      // Removing the icon here means a window destroyed while minimised leaves no icon behind.
      RemoveTrayIcon(window);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

HWND CreateCheckSystemDialog() {
  // No owner window and a zero init parameter; a null return means creation failed.
  return ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CHECK_SYSTEM),
                              nullptr, CheckSystemProc, 0);
}

}  // namespace ui
