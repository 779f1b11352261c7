// The start-up benchmark's yardstick: the least a Win32 program does to put
// a dialog on screen. A modal dialog from a resource template with a title
// and a button, nothing else; the button or the close box ends it.
#include <windows.h>

namespace {

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) {
        ::EndDialog(window, LOWORD(wparam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  const INT_PTR result = ::DialogBoxParamW(instance, L"MINIMAL", nullptr, DialogProc, 0);
  return result == -1 ? 1 : 0;
}
