// The client: one top-level window that stays until it is closed or the
// session ends. With "/background" (how autostart starts it) the window
// stays hidden. Leaving because of WM_ENDSESSION adds the line
// "[WM_ENDSESSION]" to its marker file; with "/ignore-endsession" it stays
// (recording "[WM_ENDSESSION ignored]"), like a client too busy to leave.

#include <windows.h>

#include "sample_product/client_window.h"
#include "sample_product/command_line.h"
#include "sample_product/marker.h"

namespace {

bool g_ignore_end_session = false;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam,
                            LPARAM lparam) {
  switch (message) {
    case WM_ENDSESSION:
      if (wparam && g_ignore_end_session) {
        sample::RecordLine(L"[WM_ENDSESSION ignored]");
      } else if (wparam) {
        sample::RecordLine(L"[WM_ENDSESSION]");
        ::DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int show) {
  sample::RecordCommandLine();
  g_ignore_end_session = sample::Arguments().HasSwitch(L"ignore-endsession");
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = WindowProc;
  window_class.hInstance = instance;
  window_class.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = sample::kClientWindowClass;
  if (!::RegisterClassW(&window_class)) return 1;

  // The title is the program's file name without its extension.
  wchar_t path[sample::kPathSize];
  sample::ModulePath(nullptr, path);
  wchar_t* title = const_cast<wchar_t*>(sample::FileName(path));
  for (wchar_t* c = title; *c; ++c) {
    if (*c == L'.') *c = L'\0';
  }
  HWND window = ::CreateWindowExW(
      0, sample::kClientWindowClass, title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
      CW_USEDEFAULT, 320, 200, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ::ShowWindow(window,
               sample::Arguments().HasSwitch(L"background") ? SW_HIDE : show);

  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}
