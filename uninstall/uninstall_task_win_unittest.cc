// UninstallTask: the progress page is told to start and the start time is
// stored for the report.

#include <windows.h>

#include <cstdint>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "setup/window_property.h"
#include "tests/test_support/run_task.h"

namespace uninstall {
namespace {

// The test looks for the task's progress-start post under this number, so it must match what the
// task posts.
constexpr UINT kProgressStartMessage = 0x2B15;

TEST(UninstallTaskTest, ProgressPageToldToStartAndStartTimeStored) {
  base::AtExitManager exit_manager;
  // A message-only window (HWND_MESSAGE) is never shown, yet passes IsWindow and gets a queue on
  // this thread for PeekMessage to read.
  HWND page = ::CreateWindowExW(0, L"STATIC", L"progress", 0, 0, 0, 10, 10,
                                HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(page);
  setup::StoreWindowProperty("InstallProgressDialogHandle", page);
  const DWORD before = ::GetTickCount();
  test::RunTask("UninstallTask");

  int32_t stored = 0;
  ASSERT_TRUE(setup::SetupContext::GetInt("StartInstallTickCount", &stored));
  // Unsigned differences from |before| hold across a tick wraparound: before 100, stored 105, now
  // 110 gives 5 <= 10; a stored value below |before| wraps huge and fails.
  EXPECT_LE(static_cast<DWORD>(stored) - before, ::GetTickCount() - before);
  MSG message;
  EXPECT_TRUE(::PeekMessageW(&message, page, kProgressStartMessage, kProgressStartMessage,
                             PM_REMOVE));
  ::DestroyWindow(page);
}

}  // namespace
}  // namespace uninstall
