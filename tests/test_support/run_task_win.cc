/*
 * Runs a task on a TaskThread while this thread dispatches its own windows' messages until the
 * task has finished.
 */
#include "tests/test_support/run_task_win.h"

#include <windows.h>

#include "tests/test_support/run_task.h"
#include "tests/test_support/task_thread_win.h"

namespace test {

namespace {

void DispatchQueuedMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
}

}  // namespace

void RunTaskWhilePumping(const std::string& class_name) {
  TaskThread runner([&class_name] { RunTask(class_name); });
  while (!runner.finished()) {
    DispatchQueuedMessages();
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  runner.Join();
  // Messages queued after the last pass are handled before returning.
  DispatchQueuedMessages();
}

}  // namespace test
