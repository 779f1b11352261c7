/*
 * Runs a function on its own thread and sets a flag when it returns. Unless Join has already run,
 * the destructor cancels every visible dialog box of this process until that flag is set, and then
 * joins.
 */
#include "tests/test_support/task_thread_win.h"

#include <windows.h>

namespace test {

namespace {

BOOL CALLBACK EscapeOwnBox(HWND window, LPARAM) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(window, &process);
  wchar_t class_name[16] = {};
  ::GetClassNameW(window, class_name, 16);
  // #32770 is the standard dialog class, which message boxes use.
  if (process == ::GetCurrentProcessId() && wcscmp(class_name, L"#32770") == 0 &&
      ::IsWindowVisible(window))
    ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

}  // namespace

TaskThread::TaskThread(std::function<void()> run)
    : thread_([this, run = std::move(run)] {
        run();
        finished_ = true;
      }) {}

TaskThread::~TaskThread() {
  if (!thread_.joinable()) return;
  while (!finished_) {
    ::EnumWindows(&EscapeOwnBox, 0);
    ::Sleep(20);
  }
  thread_.join();
}

void TaskThread::Join() {
  thread_.join();
}

}  // namespace test
