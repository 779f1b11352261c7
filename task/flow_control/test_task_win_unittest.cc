// TestTask's message box, found and closed as a person would.

#include <windows.h>

#include "base/at_exit.h"
#include "base/ref_counted.h"
#include "gtest/gtest.h"
#include "task/runtime_object.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/task_thread_win.h"
#include "tests/test_support/wait_until.h"

namespace task {
namespace {

TEST(TestTaskTest, ShowsTheNodeNameAndFinishesWhenClosed) {
  base::AtExitManager exit_manager;
  auto node = base::MakeRefCounted<task_object::RuntimeObject>("Exit");
  // Runs on a separate thread, because MessageBoxW blocks until the box is closed.
  test::TaskThread runner([&node] { test::RunTask("TestTask", node.get()); });

  // The box has no caption.
  HWND box = test::WaitForMessageBox(L"");
  ASSERT_TRUE(box) << "no message box appeared";
  // The box is still open, so Run has not returned.
  EXPECT_FALSE(runner.finished());
  EXPECT_EQ(L"Exit", test::MessageBoxText(box));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  // Run returning after the close is what lets the task finish.
  EXPECT_TRUE(test::WaitUntil([&runner] { return runner.finished(); }))
      << "closing the box did not finish the task";
}

}  // namespace
}  // namespace task
