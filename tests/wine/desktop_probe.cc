// Tells whether the Wine session's desktop takes a window: the first window
// of a new session starts the desktop's process, and when that start is slow
// every window of the session fails. Exit code 0 when a hidden window could
// be made, 3 when not. The harness runs it before the programs a test watches.
#include <windows.h>

int main() {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
  if (!window) return 3;
  ::DestroyWindow(window);
  return 0;
}
