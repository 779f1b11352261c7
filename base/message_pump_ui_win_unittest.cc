// The Windows UI pump with real window messages and native modal loops.

#include <windows.h>

#include <thread>
#include <vector>

#include "base/message_loop.h"
#include "gtest/gtest.h"

namespace base {
namespace {

// An application-range message that only the test window records.
constexpr UINT kTestMessage = WM_APP + 7;
// Set only between SetUp and TearDown, so RecordingProc records nothing outside a test.
std::vector<UINT>* g_messages = nullptr;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam,
                               LPARAM lparam) {
  if (message == kTestMessage && g_messages) g_messages->push_back(message);
  // Any timer on the test window posts WM_QUIT, which is how RunNativeModalLoop ends after a given
  // number of milliseconds.
  if (message == WM_TIMER) {
    ::KillTimer(hwnd, wparam);
    ::PostQuitMessage(0);
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

class MessagePumpForUITest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &RecordingProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"PumpTestWindow";
    ::RegisterClassW(&window_class);
    // A message-only window, so it receives posted messages but is never shown.
    hwnd_ = ::CreateWindowW(L"PumpTestWindow", L"", 0, 0, 0, 0, 0,
                            HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd_);
    g_messages = &messages_;
  }
  void TearDown() override {
    g_messages = nullptr;
    ::DestroyWindow(hwnd_);
  }

  // A native modal loop, as a message box or dialog runs it, that ends at
  // WM_QUIT; |quit_after_ms| > 0 ends it by a timer of our own.
  static void RunNativeModalLoop(HWND hwnd, UINT quit_after_ms) {
    // With 0, no timer is set and the loop ends only when something else posts WM_QUIT.
    if (quit_after_ms) ::SetTimer(hwnd, 1, quit_after_ms, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }

  MessageLoop loop_{MessageLoop::Type::kUI};
  HWND hwnd_ = nullptr;
  std::vector<UINT> messages_;
};

// The message is already queued before Run starts, and the delayed quit gives the pump 50 ms to
// dispatch it.
TEST_F(MessagePumpForUITest, DispatchesWindowMessagesPostedFromAnotherThread) {
  std::thread poster([hwnd = hwnd_] { ::PostMessageW(hwnd, kTestMessage, 0, 0); });
  poster.join();
  loop_.PostDelayedTask(FROM_HERE, [this] { loop_.Quit(); },
                        MillisecondsToDelta(50));
  loop_.Run();
  EXPECT_EQ(std::vector<UINT>{kTestMessage}, messages_);
}

// The native loop's GetMessage dispatches the pump's wake-up message and its timer, so both tasks
// run inside that loop. The delayed task's PostQuitMessage is what ends the native loop.
TEST_F(MessagePumpForUITest, TasksRunInsideANativeModalLoopWhenAllowed) {
  bool ran_inside = false;
  bool delayed_ran_inside = false;
  loop_.PostTask(FROM_HERE, [&] {
    loop_.SetNestableTasksAllowed(true);
    loop_.PostTask(FROM_HERE, [&] { ran_inside = true; });
    loop_.PostDelayedTask(FROM_HERE, [&] {
      delayed_ran_inside = true;
      ::PostQuitMessage(0);
    }, MillisecondsToDelta(40));
    RunNativeModalLoop(hwnd_, 0);
    loop_.SetNestableTasksAllowed(false);
    loop_.Quit();
  });
  loop_.Run();
  EXPECT_TRUE(ran_inside);
  EXPECT_TRUE(delayed_ran_inside);
}

// Nestable tasks stay disallowed here, so the posted task waits until the modal loop ends after 60
// ms and the outer run has control again.
TEST_F(MessagePumpForUITest, TasksWaitOutANativeModalLoopByDefault) {
  std::vector<const char*> order;
  loop_.PostTask(FROM_HERE, [&] {
    loop_.PostTask(FROM_HERE, [&] { order.push_back("task"); });
    RunNativeModalLoop(hwnd_, 60);
    order.push_back("modal loop over");
    loop_.Quit();
  });
  loop_.Run();
  EXPECT_EQ((std::vector<const char*>{"modal loop over", "task"}), order);
}

// The pump takes the task's WM_QUIT, ends this Run and posts the quit again.
TEST_F(MessagePumpForUITest, PostQuitMessageEndsTheRun) {
  loop_.PostTask(FROM_HERE, [] { ::PostQuitMessage(0); });
  loop_.Run();  // Returns only through WM_QUIT.
  MSG msg;
  // The quit stays queued for any run around this one.
  EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
}  // namespace base
