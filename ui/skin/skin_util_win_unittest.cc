// The progress operations and the message box against real windows: the
// windows live on a thread of their own, as the setup's pages do on the UI
// thread, and the operations are called from the test's thread, as the
// installation tasks call them from the File thread.

#include "ui/skin/skin_util.h"

#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "setup/setup_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/message_box_win.h"
#include "ui/skin/setup_messages.h"

namespace ui {
namespace {

constexpr UINT kSentinel = WM_APP + 1;
// lParam: an event the window's thread waits for before it goes on.
constexpr UINT kBusy = WM_APP + 2;

struct Received {
  UINT message = 0;
  WPARAM wparam = 0;
  ULONG_PTR copy_kind = 0;
  std::vector<uint8_t> copy_data;
};

// A window on its own thread with a message loop that records the setup's
// messages it receives.
class RecordingWindow {
 public:
  RecordingWindow() {
    thread_ = std::thread([this] { Run(); });
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return hwnd_ != nullptr; });
  }
  ~RecordingWindow() {
    ::PostMessageW(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }

  HWND hwnd() const { return hwnd_; }
  int32_t property() const {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(hwnd_));
  }

  std::vector<Received> received() const {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
  }
  // The positions the bar took, in order.
  std::vector<WPARAM> positions() const {
    std::vector<WPARAM> values;
    for (const Received& r : received())
      if (r.message == WM_SETUP_PROGRESS_POS) values.push_back(r.wparam);
    return values;
  }
  // Posted messages arrive in order: once a sentinel posted after them is
  // in, everything posted before it is too.
  void Flush() {
    const size_t before = Sentinels();
    ::PostMessageW(hwnd_, kSentinel, 0, 0);
    std::unique_lock<std::mutex> hold(lock_);
    ASSERT_TRUE(changed_.wait_for(hold, std::chrono::seconds(10), [this, before] {
      return SentinelsLocked() > before;
    }));
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam,
                                     LPARAM lparam) {
    auto* self = reinterpret_cast<RecordingWindow*>(
        ::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
      case WM_SETUP_PROGRESS_REPORTED:
        // What the bar does: take the position reported last.
        self->Record({WM_SETUP_PROGRESS_POS, TakeReportedPosition(), 0, {}});
        return 0;
      case kBusy:
        // Keeps this thread from its messages, as a busy UI thread would.
        ::WaitForSingleObject(reinterpret_cast<HANDLE>(lparam), INFINITE);
        return 0;
      case WM_SETUP_PROGRESS_TITLE:
      case kSentinel:
        self->Record({message, wparam, 0, {}});
        return 0;
      case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        const auto* bytes = static_cast<const uint8_t*>(data->lpData);
        self->Record({message, wparam, data->dwData,
                      std::vector<uint8_t>(bytes, bytes + data->cbData)});
        return TRUE;
      }
      case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wparam, lparam);
  }

  void Run() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &WindowProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrvaneRecordingWindow";
    ::RegisterClassW(&window_class);  // Fails harmlessly once registered.
    HWND hwnd = ::CreateWindowW(L"OrvaneRecordingWindow", L"", WS_POPUP, 0, 0,
                                10, 10, nullptr, nullptr,
                                window_class.hInstance, nullptr);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    {
      std::lock_guard<std::mutex> hold(lock_);
      hwnd_ = hwnd;
    }
    changed_.notify_all();
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) ::DispatchMessageW(&msg);
  }

  size_t Sentinels() const {
    std::lock_guard<std::mutex> hold(lock_);
    return SentinelsLocked();
  }
  size_t SentinelsLocked() const {
    size_t count = 0;
    for (const Received& r : received_) count += r.message == kSentinel;
    return count;
  }

  void Record(Received received) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      received_.push_back(std::move(received));
    }
    changed_.notify_all();
  }

  mutable std::mutex lock_;
  std::condition_variable changed_;
  HWND hwnd_ = nullptr;
  std::vector<Received> received_;
  std::thread thread_;
};

class SkinUtilTest : public testing::Test {
 protected:
  base::AtExitManager exit_manager_;  // Fresh progress state and context.
};

TEST_F(SkinUtilTest, TheBarFollowsTheStageFromAnotherThread) {
  RecordingWindow bar;
  SetProgressBarWindow(bar.hwnd());
  BeginProgressStage(9);
  bar.Flush();
  const struct {
    uint32_t done, total;
  } kReports[] = {{0, 100}, {50, 100}, {100, 100}, {3, 0}};
  for (const auto& report : kReports) {
    ReportProgress(report.done, report.total);
    bar.Flush();  // The bar has taken the report once the sentinel is in.
  }
  EXPECT_EQ((std::vector<WPARAM>{0, 300, 15150, 30000, 300}), bar.positions());

  SetProgressBarWindow(nullptr);
  ReportProgress(50, 100);
  bar.Flush();
  EXPECT_EQ(5u, bar.positions().size()) << "no bar, no message";
}

// The installation's thread goes on while the UI thread is busy, and the
// bar, once free, catches up with one paint at the last position.
TEST_F(SkinUtilTest, ReportsNeverWaitForTheUiThread) {
  RecordingWindow bar;
  SetProgressBarWindow(bar.hwnd());
  BeginProgressStage(9);
  bar.Flush();
  HANDLE free_again = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::PostMessageW(bar.hwnd(), kBusy, 0, reinterpret_cast<LPARAM>(free_again));
  std::future<void> reports = std::async(std::launch::async, [] {
    for (uint32_t done = 0; done <= 1000; ++done) ReportProgress(done, 1000);
  });
  const bool returned = reports.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  ::SetEvent(free_again);
  reports.wait();
  ::CloseHandle(free_again);
  ASSERT_TRUE(returned) << "the reports waited for the busy UI thread";
  bar.Flush();
  EXPECT_EQ((std::vector<WPARAM>{0, 30000}), bar.positions());
}

TEST_F(SkinUtilTest, OnlyTheFirstStageKeepsTheIdleAnimation) {
  RecordingWindow bar;
  SetProgressBarWindow(bar.hwnd());
  const struct {
    int stage;
    uint32_t idle_before;  // what the idle animation reached meanwhile
    uint32_t idle_after;
    WPARAM position;  // of the stage's first report, 0 of 100
  } kStages[] = {{7, 15000, 15000, 15150},  // half of the stage counts as done
                 {9, 15000, 0, 300},
                 {11, 6000, 0, 300}};
  for (const auto& stage : kStages) {
    SCOPED_TRACE(stage.stage);
    SetIdleProgressPosition(stage.idle_before);
    BeginProgressStage(stage.stage);
    bar.Flush();
    EXPECT_EQ(stage.idle_after, GetIdleProgressPosition());
    EXPECT_EQ(0u, bar.positions().back()) << "a stage starts from an empty bar";
    ReportProgress(0, 100);
    bar.Flush();
    EXPECT_EQ(stage.position, bar.positions().back());
  }
}

TEST_F(SkinUtilTest, TheTitleIsStoredAndThePageToldOnce) {
  RecordingWindow page;
  setup::SetupContext::SetInt("InstallProgressDialogHandle", page.property());
  SetProgressTitle(L"正在安装文件");
  SetProgressTitle(nullptr);
  page.Flush();

  std::wstring title;
  setup::SetupContext::GetWString("ProcressTitle", &title);
  EXPECT_EQ(L"正在安装文件", title);
  const std::vector<Received> received = page.received();
  ASSERT_EQ(2u, received.size());
  EXPECT_EQ(WM_SETUP_PROGRESS_TITLE, received[0].message);
}

TEST_F(SkinUtilTest, NotifyModeSendsTheOverallValueToTheNotifyWindow) {
  RecordingWindow bar;
  RecordingWindow notify;
  SetProgressBarWindow(bar.hwnd());
  setup::SetupContext::SetInt("NotifyMode", 1);
  setup::SetupContext::SetInt("NotifyWindowsHandle", notify.property());
  BeginProgressStage(9);
  ReportProgress(50, 100);
  ReportProgress(100, 100);
  NotifyExternalWindow(kNotifyCompleted, 0);
  bar.Flush();

  const std::vector<Received> received = notify.received();
  ASSERT_EQ(3u, received.size());
  const struct {
    ULONG_PTR kind;
    uint32_t value;
  } kExpected[] = {{1, 15150}, {1, 24000}, {2, 0}};
  for (size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(static_cast<UINT>(WM_COPYDATA), received[i].message);
    EXPECT_EQ(0u, received[i].wparam) << "no sender window";
    EXPECT_EQ(kExpected[i].kind, received[i].copy_kind);
    ASSERT_EQ(4u, received[i].copy_data.size());
    uint32_t value = 0;
    memcpy(&value, received[i].copy_data.data(), sizeof(value));
    EXPECT_EQ(kExpected[i].value, value);
  }
  // The bar only saw the stage begin.
  EXPECT_EQ((std::vector<WPARAM>{0}), bar.positions());

  setup::SetupContext::SetInt("NotifyMode", 0);
  ReportProgress(100, 100);
  bar.Flush();
  EXPECT_EQ((std::vector<WPARAM>{0, 30000}), bar.positions());
  EXPECT_EQ(3u, notify.received().size());
}

TEST_F(SkinUtilTest, WithoutTheSkinTheSystemMessageBoxShowsTheProductName) {
  test::MessageBoxThread shown([] {
    return SkinMessageBox(L"请先关闭[ProductName]，再安装[ProductName]。",
                          L"[ProductName] 安装向导", nullptr,
                          MB_YESNO | MB_ICONWARNING);
  });
  HWND box = test::WaitForMessageBox(L"OrvaneVela2013 安装向导");
  ASSERT_TRUE(box) << "no message box appeared";
  EXPECT_EQ(L"请先关闭OrvaneVela2013，再安装OrvaneVela2013。", test::MessageBoxText(box));
  EXPECT_TRUE(test::ControlShown(box, IDYES));
  EXPECT_TRUE(test::ControlShown(box, IDNO));
  EXPECT_FALSE(test::ControlShown(box, IDOK));
  // System-modal boxes stay above every other window.
  EXPECT_TRUE(::GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
  ::PostMessageW(box, WM_COMMAND, IDNO, 0);
  EXPECT_EQ(IDNO, shown.Join());
}

TEST_F(SkinUtilTest, LongTextsAreCutToTheMessageBoxBuffers) {
  const std::wstring caption = L"[ProductName]" + std::wstring(300, L'c');
  test::MessageBoxThread shown([&caption] {
    return SkinMessageBox(L"[ProductName]" + std::wstring(1000, L't'), caption,
                          nullptr, MB_OK);
  });
  const std::wstring shown_caption =
      (L"OrvaneVela2013" + std::wstring(300, L'c')).substr(0, 261);
  HWND box = test::WaitForMessageBox(shown_caption.c_str());
  ASSERT_TRUE(box) << "no message box with a 261-character caption";
  EXPECT_EQ((L"OrvaneVela2013" + std::wstring(1000, L't')).substr(0, 781),
            test::MessageBoxText(box));
  EXPECT_EQ(shown_caption, test::WindowText(box));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(IDOK, shown.Join());
}

TEST_F(SkinUtilTest, InstallFileErrorIsAnErrorWithOnlyOk) {
  test::ScopedLogCapture log;
  test::MessageBoxThread shown([] { return ShowInstallFileError(nullptr); });
  HWND box = test::WaitForMessageBox(L"OrvaneVela2013 安装向导");
  ASSERT_TRUE(box) << "no message box appeared";
  EXPECT_EQ(
      L"安装文件失败，请尝试手动卸载Lumo或更改安装目录，再执行安装程序，"
      L"错误码：0x00008013。",
      test::MessageBoxText(box));
  EXPECT_TRUE(test::ControlShown(box, IDOK));
  EXPECT_FALSE(test::ControlShown(box, IDCANCEL));
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(IDOK, shown.Join());
  // The system box has no room for the feedback link; the log keeps it.
  EXPECT_EQ(1, log.CountLinesWith({"message box link not shown",
                                   "\xE5\x8F\x8D\xE9\xA6\x88\xE9\x97\xAE\xE9\xA2\x98"}));
}

}  // namespace
}  // namespace ui
