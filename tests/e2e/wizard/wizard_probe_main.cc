// Tells the wizard's end-to-end test where to click: the screen rectangle
// of the wizard's top window or of one of its controls.
//   wizard_probe window      -> "x y width height" of the top wizard window
//   wizard_probe control ID  -> "x y" of the centre of control ID in it
//   wizard_probe rect ID     -> "left top right bottom" of control ID
//   wizard_probe checked ID  -> 1 when check box ID is checked, else 0
//   wizard_probe text ID     -> the text of control ID, UTF-8
//   wizard_probe client      -> "x y width height" of its client area on screen
//   wizard_probe region      -> "left top right bottom" of its shape (window
//                               coordinates), or "none" without one
// Exit code 1 when no such window or control is shown. The window is the
// setup's, by its title; ORVANE_PROBE_TITLE names another (the
// uninstaller's).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <iterator>
#include <string>

namespace {

constexpr wchar_t kTitle[] = L"OrvaneVela2013 安装向导";

const wchar_t* WantedTitle() {
  static wchar_t wanted[64] = {};
  if (!wanted[0] &&
      !::GetEnvironmentVariableW(L"ORVANE_PROBE_TITLE", wanted, std::size(wanted))) {
    std::wcscpy(wanted, kTitle);
  }
  return wanted;
}

BOOL CALLBACK FindTopWizardWindow(HWND window, LPARAM param) {
  wchar_t title[64] = {};
  ::GetWindowTextW(window, title, 64);
  if (!::IsWindowVisible(window) || !::IsWindowEnabled(window) ||
      std::wcscmp(title, WantedTitle()) != 0) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(param) = window;
  return FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  HWND top = nullptr;
  // Top-level windows come top of the z-order first.
  ::EnumWindows(FindTopWizardWindow, reinterpret_cast<LPARAM>(&top));
  if (!top || argc < 2) return 1;
  RECT rect;
  if (std::wcscmp(argv[1], L"window") == 0) {
    ::GetWindowRect(top, &rect);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top);
    return 0;
  }
  if (std::wcscmp(argv[1], L"client") == 0) {
    ::GetClientRect(top, &rect);
    POINT origin = {0, 0};
    ::ClientToScreen(top, &origin);
    std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, rect.right, rect.bottom);
    return 0;
  }
  if (std::wcscmp(argv[1], L"region") == 0) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(top, region) == ERROR) {
      std::printf("none\n");
    } else {
      ::GetRgnBox(region, &rect);
      std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    }
    ::DeleteObject(region);
    return 0;
  }
  if (std::wcscmp(argv[1], L"checked") == 0 && argc >= 3) {
    HWND box = ::GetDlgItem(top, std::stoi(argv[2]));
    if (!box) return 1;
    std::printf("%d\n", ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    return 0;
  }
  if (std::wcscmp(argv[1], L"text") == 0 && argc >= 3) {
    HWND control = ::GetDlgItem(top, std::stoi(argv[2]));
    if (!control) return 1;
    wchar_t text[1024] = {};
    // Another process's edit keeps its text itself: ask it.
    ::SendMessageW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    char utf8[4096] = {};
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof(utf8), nullptr, nullptr);
    std::printf("%s\n", utf8);
    return 0;
  }
  const bool want_rect = std::wcscmp(argv[1], L"rect") == 0;
  if ((!want_rect && std::wcscmp(argv[1], L"control") != 0) || argc < 3) return 1;
  HWND control = ::GetDlgItem(top, std::stoi(argv[2]));
  if (!control || !::IsWindowVisible(control)) return 1;
  ::GetWindowRect(control, &rect);
  if (want_rect) {
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
    return 0;
  }
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return 0;
}
