/*
 * Finds, reads and answers this process's dialog-class windows from the test thread while the code
 * that shows them runs on a TaskThread. WaitForMessageBox polls through WaitUntil, and
 * AnswerMessageBox reads the message, posts the button's command and waits for the window to go.
 */
#include "tests/test_support/message_box_win.h"

#include "tests/test_support/wait_until.h"

namespace test {

HWND WaitForMessageBox(const wchar_t* caption, const std::atomic<bool>* done) {
  HWND found = nullptr;
  WaitUntil([caption, done, &found] {
    // Read before looking: a box shown just before the code returned is
    // still found.
    const bool finished = done && done->load();
    // Walks every top-level "#32770" window with this caption, since another process may own one
    // titled the same.
    for (HWND box = nullptr; (box = ::FindWindowExW(nullptr, box, L"#32770", caption));) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(box, &process);
      if (process == ::GetCurrentProcessId() && ::IsWindowVisible(box)) {
        found = box;
        return true;
      }
    }
    // No box yet: stop waiting only if the code had finished before this look.
    return finished;
  });
  return found;
}

std::wstring WindowText(HWND window) {
  // One extra character for the terminating null; the string is then cut to the count actually
  // copied.
  std::wstring text(::GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(::GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return text;
}

std::wstring MessageBoxText(HWND box) {
  std::wstring message;
  for (HWND child = ::GetWindow(box, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    ::GetClassNameW(child, class_name, 16);
    if (_wcsicmp(class_name, L"Static") != 0) continue;
    std::wstring text = WindowText(child);
    if (!text.empty()) message = std::move(text);
  }
  return message;
}

bool ControlShown(HWND box, int id) {
  HWND control = ::GetDlgItem(box, id);
  return control && ::IsWindowVisible(control);
}

std::wstring AnswerMessageBox(const wchar_t* caption, int button, const std::atomic<bool>* done) {
  HWND box = WaitForMessageBox(caption, done);
  if (!box) return kNoMessageBox;
  const std::wstring text = MessageBoxText(box);
  ::PostMessageW(box, WM_COMMAND, button, 0);
  // Up to 5 s; the message is returned even if the box stays open.
  WaitUntil([box] { return !::IsWindow(box); }, 5000);
  return text;
}

std::wstring RunAndAnswer(std::function<void()> run, const wchar_t* caption, int button) {
  TaskThread runner(std::move(run));
  const std::wstring shown = AnswerMessageBox(caption, button, runner.finished_flag());
  // Joined after answering, so the test sees the effects of |run| once this returns.
  runner.Join();
  return shown;
}

MessageBoxThread::MessageBoxThread(std::function<int()> show)
    : thread_([this, show = std::move(show)] { result_ = show(); }) {}

int MessageBoxThread::Join() {
  thread_.Join();
  return result_;
}

}  // namespace test
