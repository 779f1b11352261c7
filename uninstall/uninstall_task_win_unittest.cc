// UninstallTask: the progress page is told to start and the start time is
// stored for the report.

#include <windows.h>

#include <cstdint>
#include <memory>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/window_property.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace uninstall {
namespace {

constexpr UINT kProgressStartMessage = 0x2B15;

TEST(UninstallTaskTest, ProgressPageToldToStartAndStartTimeStored) {
  base::AtExitManager exit_manager;
  HWND page = ::CreateWindowExW(0, L"STATIC", L"progress", 0, 0, 0, 10, 10,
                                HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(page);
  setup::StoreWindowProperty("InstallProgressDialogHandle", page);
  const DWORD before = ::GetTickCount();
  std::unique_ptr<task::TaskBase> task =
      task::TaskFactory::GetInstance()->Create("UninstallTask");
  ASSERT_TRUE(task);
  task->Run(nullptr);

  int32_t stored = 0;
  ASSERT_TRUE(setup::SetupContext::GetInt("StartInstallTickCount", &stored));
  EXPECT_LE(static_cast<DWORD>(stored) - before, ::GetTickCount() - before);
  MSG message;
  EXPECT_TRUE(::PeekMessageW(&message, page, kProgressStartMessage, kProgressStartMessage,
                             PM_REMOVE));
  ::DestroyWindow(page);
}

}  // namespace
}  // namespace uninstall
