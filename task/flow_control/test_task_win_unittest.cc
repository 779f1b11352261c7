// TestTask's message box, found and closed as a person would.

#include <windows.h>

#include <atomic>
#include <thread>

#include "base/at_exit.h"
#include "base/ref_counted.h"
#include "gtest/gtest.h"
#include "task/runtime_object.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace task {
namespace {

BOOL CALLBACK MatchMessageBox(HWND hwnd, LPARAM param) {
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  wchar_t class_name[16] = {};
  ::GetClassNameW(hwnd, class_name, 16);
  if (process != ::GetCurrentProcessId() || wcscmp(class_name, L"#32770") != 0 ||
      ::GetWindowTextLengthW(hwnd) != 0)
    return TRUE;
  *reinterpret_cast<HWND*>(param) = hwnd;
  return FALSE;
}

// The message box of this process with an empty caption, or null.
HWND FindOwnMessageBox() {
  HWND found = nullptr;
  ::EnumWindows(&MatchMessageBox, reinterpret_cast<LPARAM>(&found));
  return found;
}

// Runs |task| on a thread of its own. However the test ends, the thread is
// joined: a message box still open is closed first, so a failed assertion
// reports one failure instead of aborting the test program.
class TaskOnItsOwnThread {
 public:
  TaskOnItsOwnThread(TaskBase* task, task_object::RuntimeObject* node)
      : thread_([this, task, node] {
          task->Run(node);
          returned_ = true;
        }) {}
  ~TaskOnItsOwnThread() {
    while (!returned_) {
      if (HWND box = FindOwnMessageBox()) ::PostMessageW(box, WM_COMMAND, IDOK, 0);
      ::Sleep(20);
    }
    thread_.join();
  }
  bool returned() const { return returned_; }

 private:
  std::atomic<bool> returned_{false};
  std::thread thread_;
};

TEST(TestTaskTest, ShowsTheNodeNameAndFinishesWhenClosed) {
  base::AtExitManager exit_manager;
  std::unique_ptr<TaskBase> task = TaskFactory::GetInstance()->Create("TestTask");
  ASSERT_TRUE(task);
  auto node = base::MakeRefCounted<task_object::RuntimeObject>("Exit");
  TaskOnItsOwnThread runner(task.get(), node.get());

  HWND box = nullptr;
  for (int i = 0; i < 500 && !box; ++i) {
    ::Sleep(20);
    box = FindOwnMessageBox();
  }
  ASSERT_TRUE(box) << "no message box appeared";
  EXPECT_FALSE(runner.returned());
  // The text is the only static control whose text is not empty.
  wchar_t text[64] = {};
  for (HWND child = ::GetWindow(box, GW_CHILD); child;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    wchar_t class_name[16] = {};
    ::GetClassNameW(child, class_name, 16);
    if (_wcsicmp(class_name, L"Static") == 0 && ::GetWindowTextLengthW(child) > 0)
      ::GetWindowTextW(child, text, 64);
  }
  EXPECT_STREQ(L"Exit", text);
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 500 && !runner.returned(); ++i) ::Sleep(20);
  EXPECT_TRUE(runner.returned()) << "closing the box did not finish the task";
}

}  // namespace
}  // namespace task
