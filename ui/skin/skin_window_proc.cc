// The window procedures every skinned window and button runs through.
#include <windowsx.h>

#include "base/logging.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_registry.h"
#include "ui/skin/wizard_state.h"

namespace ui {

namespace {

// Compared with the scan code in bits 16 to 23 of the WM_KEYDOWN lParam, not with a virtual key.
constexpr int kEnterScanCode = 28;
// The step labels' ids are one run of numbers.
constexpr int kStepLabelFirst = IDC_STEP_FINISH;
// OnCtlColorStatic treats every id from kStepLabelFirst through kStepLabelLast as a step label, so
// the ids must stay contiguous and in this order.
constexpr int kStepLabelLast = IDC_STEP_WELCOME;
constexpr int kLicencePageIndex = 0;
// 3010 (success, restart needed) as an HRESULT.
constexpr LPARAM kResultRebootRequired = static_cast<LPARAM>(0x80070BC2);
// Indexed by the wparam of WM_SETUP_RUNTIME_RESULT; an index of 4 or more writes no runtime key.
constexpr const char* kRuntimeKeys[] = {setup::kRuntimeCrtKey, setup::kRuntimeMfcKey, setup::kRuntimeMfcLocalKey,
                                        setup::kRuntimeAtlKey};
// Controls repainted when Alt shows or hides the keyboard cues.
constexpr int kAltRepaintIds[] = {IDC_TEXT, IDC_TITLE,      IDC_HEADING,        IDC_EXTRA_TEXT,
                                   IDNO,     IDYES,          IDC_MESSAGE_OK,     IDC_MESSAGE_CANCEL,
                                   IDABORT,  IDRETRY,        IDIGNORE,           IDC_LINK};

// Created on first use and never deleted; it is returned from WM_CTLCOLORSTATIC, so it must
// outlive every paint.
HBRUSH LicenceEditBrush() {
  static HBRUSH brush = ::CreateSolidBrush(RGB(210, 230, 242));
  return brush;
}

// The 8-character buffer keeps at most 7 characters of the class name.
bool IsEdit(HWND control) {
  wchar_t class_name[8] = {};
  ::GetClassNameW(control, class_name, 8);
  return lstrcmpiW(class_name, L"Edit") == 0;
}

// Rectangle of |control| in the client coordinates of |window|.
RECT RectInWindow(HWND window, HWND control) {
  RECT rect;
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Read-only edits come here too; only the licence text on the licence page, in the current wizard
// page's window, gets the tinted brush and transparent text, and other edits get white. Other
// statics draw transparent over a copy of the skin background unless the window's
// static_background callback paints it, and the null brush keeps the control from painting over
// it.
LRESULT OnCtlColorStatic(SkinnedWindow& record, HDC dc, HWND control) {
  const int id = ::GetDlgCtrlID(control);
  if (IsEdit(control)) {
    if (id == IDC_PROGRESS_BAR) {
      ::SetBkColor(dc, RGB(235, 235, 235));
    } else if (id == IDC_LICENSE_TEXT && CurrentPageIndex() == kLicencePageIndex &&
               CurrentWizardPage().window == record.window) {
      ::SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(LicenceEditBrush());
    }
    ::SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
  }
  ::SetBkMode(dc, TRANSPARENT);
  if (id >= kStepLabelFirst && id <= kStepLabelLast) {
    // The label of the current page's step is white, and the others are dark blue.
    const bool current = id == CurrentStepLabelForTemplate(CurrentWizardPage().template_id);
    ::SetTextColor(dc, current ? RGB(255, 255, 255) : RGB(26, 76, 105));
  }
  if (id == IDC_LINK) ::SetTextColor(dc, RGB(22, 112, 235));
  if (!record.static_background ||
      !record.static_background(record.window, control, dc)) {
    CopySkinBackground(record.window, RectInWindow(record.window, control), dc);
  }
  return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
}

// Returns false when the control is not one of this window's skinned buttons or no painter is set,
// so the previous procedure draws it instead.
bool OnDrawItem(SkinnedWindow& record, const DRAWITEMSTRUCT* item) {
  SkinnedButton* button = nullptr;
  for (SkinnedButton& entry : record.buttons) {
    if (entry.window == item->hwndItem) button = &entry;
  }
  if (!button || !record.button_draw) return false;
  const ButtonVisual state = ButtonVisualState(button->enabled, button->pressed,
                                               button->hovering, button->is_default);
  // The skin background under the button is copied first, so the button painter can draw over it.
  CopySkinBackground(record.window, RectInWindow(record.window, item->hwndItem), item->hDC);
  record.button_draw(item->hDC, item->hwndItem, state, (item->itemState & ODS_FOCUS) != 0);
  return true;
}

void OnRuntimeResult(WPARAM component, LPARAM result) {
  if (result == kResultRebootRequired) {
    setup::SetupContext::SetString(setup::kNeedRestartKey, setup::kTrue);
    LOG(INFO) << "WM_NEEDRESTART";
  }
  if (component < std::size(kRuntimeKeys))
    setup::SetupContext::SetInt(kRuntimeKeys[component], static_cast<int32_t>(result));
}

}  // namespace

// A window with no skin record gets 0 with no default handling. Except for erase, handled
// owner-draw and static colours, every message also goes on to the procedure the skin replaced.
LRESULT CALLBACK SkinWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  if (!record) return 0;
  const WNDPROC previous = record->previous;
  switch (message) {
    case WM_SETTEXT:
      if (HWND title = ::GetDlgItem(window, IDC_TITLE))
        ::SetWindowTextW(title, reinterpret_cast<const wchar_t*>(lparam));
      break;
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wparam);
      // The window's erase callback may paint instead; otherwise the prepared back buffer is
      // copied, and returning 1 stops the default erase.
      if (!record->erase || !record->erase(window, dc)) {
        ::BitBlt(dc, 0, 0, record->width, record->height, record->back_dc.Get(), 0, 0,
                 SRCCOPY);
      }
      return 1;
    }
    case WM_DRAWITEM:
      if (OnDrawItem(*record, reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))) return 1;
      break;
    case WM_KEYDOWN:
      // The first default button that is enabled receives WM_COMMAND with its id, a zero
      // notification code and no control handle.
      if (((lparam >> 16) & 0xFF) == kEnterScanCode) {
        for (const SkinnedButton& button : record->buttons) {
          if (button.is_default && button.enabled) {
            ::SendMessageW(window, WM_COMMAND, ::GetDlgCtrlID(button.window), 0);
            break;
          }
        }
      }
      break;
    case WM_TIMER:
      if (wparam == kEndNestedRunTimer) {
        // One shot: a repeating timer would end every later wait as well.
        ::KillTimer(window, kEndNestedRunTimer);
        EndNestedRun();
      } else if (wparam == kHideTimer) {
        ::ShowWindow(window, SW_HIDE);
        ::KillTimer(window, kHideTimer);
      }
      break;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(*record, reinterpret_cast<HDC>(wparam),
                              reinterpret_cast<HWND>(lparam));
    // Releasing capture and faking a caption click lets the user drag the captionless window from
    // anywhere in its client area.
    case WM_LBUTTONDOWN:
      ::ReleaseCapture();
      ::SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
      break;
    case WM_SETUP_RUNTIME_RESULT:
      OnRuntimeResult(wparam, lparam);
      break;
    default:
      break;
  }
  return ::CallWindowProcW(previous, window, message, wparam, lparam);
}

// Keeps the enabled, pressed and hovering flags that OnDrawItem passes to ButtonVisualState, then
// forwards every message to the button's earlier procedure.
LRESULT CALLBACK SkinButtonProc(HWND button, UINT message, WPARAM wparam,
                                LPARAM lparam) {
  SkinnedButton* record = nullptr;
  SkinnedWindow* owner = FindWindowOfButton(button, &record);
  if (!owner || !record) return 0;
  const WNDPROC previous = record->previous;
  switch (message) {
    case WM_ENABLE:
      record->enabled = wparam != 0;
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // A negative GetKeyState means Alt is down; the listed controls of the button's parent are
      // repainted for the keyboard cues.
      if (::GetKeyState(VK_MENU) < 0) {
        HWND parent = ::GetParent(button);
        for (int id : kAltRepaintIds) {
          if (HWND control = ::GetDlgItem(parent, id)) ::InvalidateRect(control, nullptr, TRUE);
        }
      }
      break;
    case WM_MOUSEMOVE:
      if (!record->tracking) {
        // Only TME_LEAVE is requested, so WM_MOUSEHOVER never comes from the system; the move
        // handler sends it itself the first time the cursor enters.
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, button, 50};
        record->tracking = ::TrackMouseEvent(&track) != FALSE;
      }
      if (!record->hovering) ::SendMessageW(button, WM_MOUSEHOVER, 0, 0);
      break;
    case WM_MOUSEHOVER:
      record->hovering = true;
      ::InvalidateRect(button, nullptr, FALSE);
      break;
    case WM_MOUSELEAVE:
      record->hovering = false;
      // Clearing tracking lets the next mouse move request leave tracking again; the leave repaint
      // also erases, unlike the hover repaint.
      record->tracking = false;
      ::InvalidateRect(button, nullptr, TRUE);
      break;
    case WM_LBUTTONDOWN:
      record->pressed = true;
      break;
    case WM_LBUTTONUP:
      record->pressed = false;
      break;
    default:
      break;
  }
  return ::CallWindowProcW(previous, button, message, wparam, lparam);
}

}  // namespace ui
