#include "tests/test_support/message_box_win.h"

namespace test {

std::wstring AnswerMessageBox(const wchar_t* caption, int button,
                              const std::atomic<bool>* done) {
  HWND box = nullptr;
  for (int i = 0; i < 500 && !box; ++i) {
    const bool finished = done && done->load();
    ::Sleep(20);
    box = ::FindWindowW(L"#32770", caption);
    if (finished) break;
  }
  if (!box) return L"<no message box>";
  std::wstring text;
  for (HWND child = ::GetWindow(box, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    ::GetClassNameW(child, class_name, 16);
    wchar_t buffer[1024] = {};
    if (_wcsicmp(class_name, L"Static") == 0 &&
        ::GetWindowTextW(child, buffer, 1024) > 0)
      text = buffer;
  }
  ::PostMessageW(box, WM_COMMAND, button, 0);
  // Gone before the caller looks for the next one.
  for (int i = 0; i < 250 && ::IsWindow(box); ++i) ::Sleep(20);
  return text;
}

}  // namespace test
