// Each setup thread holds its COM apartment for its whole life.

#include <objbase.h>
#include <windows.h>

#include <atomic>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/message_loop.h"
#include "gtest/gtest.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_thread.h"
#include "tests/test_support/wait_until.h"

namespace setup {
namespace {

// Checks whether FILE and DISPATCH already sit in a single-threaded apartment by trying to enter
// one again on each.
TEST(SetupThreadComTest, FileAndDispatchThreadsAreInsideAnApartment) {
  base::AtExitManager exit_manager;
  base::CommandLine command_line({L"setup.exe"});
  MainFunctionParams parameters;
  parameters.command_line = &command_line;
  SetupMainLoop main_loop(parameters);
  main_loop.MainMessageLoopStart();
  main_loop.CreateThreads();

  for (SetupThread::ID id : {SetupThread::FILE, SetupThread::DISPATCH}) {
    SCOPED_TRACE(SetupThread::GetThreadName(id));
    HRESULT hr = E_FAIL;
    // The reply quits the main loop, so Run below returns only after the task has run on the
    // target thread and hr holds its result.
    ASSERT_TRUE(SetupThread::PostTaskAndReply(
        id, FROM_HERE,
        [&hr] {
          // S_FALSE: this thread already is in a single-threaded apartment.
          hr = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
          // Each successful CoInitializeEx, S_FALSE included, must be balanced by CoUninitialize,
          // or the thread's apartment count would stay raised.
          if (SUCCEEDED(hr)) ::CoUninitialize();
        },
        [] { base::MessageLoop::current()->Quit(); }));
    base::MessageLoop::current()->Run();
    EXPECT_EQ(S_FALSE, hr);
  }
  main_loop.ShutdownThreadsAndCleanUp();
}

// This message number lies in the application range, so no system message is ever counted as a
// ping.
constexpr UINT kPing = WM_APP + 7;
std::atomic<int> g_pings{0};

// Runs on FILE, the window's thread, whenever its loop dispatches a message; the count is atomic
// because the test thread reads it.
LRESULT CALLBACK CountingWindowProc(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) {
  if (message == kPing) {
    ++g_pings;
    return 0;
  }
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// Windows made on FILE (a progress notifier, COM objects' hidden windows)
// get their posted messages only because its loop pumps them.
TEST(SetupThreadWindowTest, FileThreadPumpsWindowMessages) {
  base::AtExitManager exit_manager;
  base::CommandLine command_line({L"setup.exe"});
  MainFunctionParams parameters;
  parameters.command_line = &command_line;
  SetupMainLoop main_loop(parameters);
  main_loop.MainMessageLoopStart();
  main_loop.CreateThreads();

  static constexpr wchar_t kClassName[] = L"OrvaneFileThreadTestWindow";
  HWND window = nullptr;
  const auto run_on_file = [](base::OnceClosure task) {
    ASSERT_TRUE(SetupThread::PostTaskAndReply(
        SetupThread::FILE, FROM_HERE, std::move(task),
        [] { base::MessageLoop::current()->Quit(); }));
    base::MessageLoop::current()->Run();
  };
  // The class and window are made on FILE, so the window's messages queue there and only FILE's
  // loop can dispatch them.
  run_on_file([&window] {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &CountingWindowProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    ::RegisterClassW(&window_class);
    // HWND_MESSAGE makes a message-only window, which is never shown but still receives posted
    // messages.
    window = ::CreateWindowW(kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, window_class.hInstance, nullptr);
  });
  ASSERT_NE(nullptr, window);
  g_pings = 0;
  ASSERT_TRUE(::PostMessageW(window, kPing, 0, 0));
  // Waits until the window procedure has counted the message, with a bounded wait so the check
  // below reports a failure instead of hanging.
  test::WaitUntil([] { return g_pings != 0; }, 5000, 10);
  EXPECT_EQ(1, g_pings.load()) << "the posted message was never dispatched";
  // The window is destroyed on FILE because only the thread that created a window may destroy it.
  run_on_file([window] {
    ::DestroyWindow(window);
    ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
  });
  main_loop.ShutdownThreadsAndCleanUp();
}

}  // namespace
}  // namespace setup
