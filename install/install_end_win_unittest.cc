// The end of the installation told to real windows: a stand-in progress
// page that receives the posted message and a notify window that receives
// WM_COPYDATA, both pumped by this thread while the task runs on another;
// and what the report's record holds afterwards.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/window_property.h"
#include "tests/test_support/run_task_win.h"

namespace install {
namespace {

// What a window received: a posted message or a WM_COPYDATA.
struct Received {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  ULONG_PTR data_kind;  // WM_COPYDATA only.
  std::vector<uint8_t> data;
  // Field-by-field equality lets a whole expected list be compared, in order, with what a window
  // received.
  bool operator==(const Received& other) const {
    return message == other.message && wparam == other.wparam &&
           lparam == other.lparam && data_kind == other.data_kind &&
           data == other.data;
  }
};

// The cases expect kDone at the page after InstallCompleted and kFail after InstallFailed.
constexpr UINT kDone = 0x2B16;
constexpr UINT kFail = 0x2B17;

class RecordingWindow {
 public:
  RecordingWindow() {
    // The static's initializer registers the class once per process, so every later recorder
    // reuses the atom.
    static const ATOM atom = [] {
      WNDCLASSW window_class = {};
      window_class.lpfnWndProc = &RecordingWindow::Proc;
      window_class.hInstance = ::GetModuleHandleW(nullptr);
      window_class.lpszClassName = L"OrvaneInstallEndRecorder";
      return ::RegisterClassW(&window_class);
    }();
    // Its address goes into GWLP_USERDATA so the static Proc can find its recorder; messages
    // arriving during creation see null and go to the default procedure.
    window_ = ::CreateWindowW(MAKEINTATOM(atom), L"", WS_OVERLAPPED, 0, 0, 10,
                              10, nullptr, nullptr, ::GetModuleHandleW(nullptr),
                              nullptr);
    ::SetWindowLongPtrW(window_, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingWindow() { ::DestroyWindow(window_); }

  HWND hwnd() const { return window_; }
  const std::vector<Received>& received() const { return received_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam) {
    auto* self = reinterpret_cast<RecordingWindow*>(
        ::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The data is copied at once, since the COPYDATASTRUCT lives only for the call; lparam is
    // recorded as zero because it only points at that struct.
    if (self && message == WM_COPYDATA) {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
      const auto* bytes = static_cast<const uint8_t*>(copy->lpData);
      self->received_.push_back(
          {message, wparam, 0, copy->dwData,
           std::vector<uint8_t>(bytes, bytes + copy->cbData)});
      return TRUE;
    }
    // System messages below WM_USER are not recorded, so each list holds only what the setup sent.
    if (self && message >= WM_USER) {  // The setup's own messages.
      self->received_.push_back({message, wparam, lparam, 0, {}});
      return 0;
    }
    return ::DefWindowProcW(window, message, wparam, lparam);
  }

  HWND window_ = nullptr;
  std::vector<Received> received_;
};

// The four zero bytes every expected WM_COPYDATA carries.
const std::vector<uint8_t> kZeroValue = {0, 0, 0, 0};

// In the table, InstallCompleted's WM_COPYDATA (kind 2) arrives only with NotifyMode 1 and a
// stored notify window, with or without the page; InstallFailed's (kind 3) arrives with mode 7; an
// absent mode sends nothing.
TEST(InstallEndTest, TellsTheProgressPageAndTheNotifyWindowOnlyWhenSet) {
  const struct {
    const char* task;
    bool progress_page;  // "InstallProgressDialogHandle" stored.
    int notify_mode;     // -1: "NotifyMode" absent.
    bool notify_window;  // "NotifyWindowsHandle" stored.
    UINT page_message;   // 0: the page gets nothing.
    ULONG_PTR notify_kind;  // 0: the notify window gets nothing.
  } kCases[] = {
      {"InstallCompleted", true, -1, true, kDone, 0},
      {"InstallCompleted", true, 1, true, kDone, 2},
      {"InstallCompleted", false, 1, true, 0, 2},
      {"InstallCompleted", true, 0, true, kDone, 0},
      {"InstallCompleted", true, 1, false, kDone, 0},
      {"InstallFailed", true, -1, true, kFail, 0},
      {"InstallFailed", true, 7, true, kFail, 3},
      {"InstallFailed", false, 0, true, 0, 0},
      {"InstallFailed", true, 1, false, kFail, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << c.task << " page " << c.progress_page << " mode "
                 << c.notify_mode << " notify window " << c.notify_window);
    // Scoped to one case, so what registered at exit during it runs before the next case.
    base::AtExitManager per_case;
    // Both windows belong to this thread, which is why the task runs while this thread pumps
    // messages.
    RecordingWindow page;
    RecordingWindow notify;
    if (c.progress_page)
      setup::StoreWindowProperty("InstallProgressDialogHandle", page.hwnd());
    if (c.notify_mode >= 0) setup::SetupContext::SetInt("NotifyMode", c.notify_mode);
    if (c.notify_window)
      setup::StoreWindowProperty("NotifyWindowsHandle", notify.hwnd());
    test::RunTaskWhilePumping(c.task);

    std::vector<Received> expected_page;
    if (c.page_message) expected_page.push_back({c.page_message, 0, 0, 0, {}});
    EXPECT_EQ(expected_page, page.received());
    std::vector<Received> expected_notify;
    if (c.notify_kind)
      expected_notify.push_back({WM_COPYDATA, 0, 0, c.notify_kind, kZeroValue});
    EXPECT_EQ(expected_notify, notify.received())
        << "WM_COPYDATA carries no sender window, the kind and a zero value";
  }
}

TEST(InstallEndTest, CompletedRecordsSuccessAndTheDurationFailedKeepsThePair) {
  const DWORD now = ::GetTickCount();
  // A start 95500 ms back gives 95 s; a start 0x1000 ms ahead, subtracted unsigned, gives about
  // 2^32 − 4096 ms, some 4294963 s.
  const struct {
    const char* task;
    bool has_start;
    uint32_t start;
  } kCases[] = {
      {"InstallCompleted", true, now - 95500},
      // A tick count that wrapped since the start still counts forward.
      {"InstallCompleted", true, now + 0x1000},
      // No start: the whole uptime.
      {"InstallCompleted", false, 0},
      {"InstallFailed", true, now - 95500},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.task << " start " << c.start
                                    << (c.has_start ? "" : " (absent)"));
    base::AtExitManager per_case;
    data_report::InstallResult* result = data_report::InstallResult::GetInstance();
    // What a failing step recorded before.
    result->SetResultPair(9, 8);
    if (c.has_start)
      setup::SetupContext::SetInt("StartInstallTickCount",
                                  static_cast<int32_t>(c.start));
    const uint32_t before = ::GetTickCount();
    test::RunTaskWhilePumping(c.task);
    const uint32_t after = ::GetTickCount();

    const data_report::ReportFields fields = result->fields();
    // The failed task leaves the earlier pair and records no duration.
    if (std::string(c.task) == "InstallFailed") {
      EXPECT_EQ(9, fields.result_category);
      EXPECT_EQ(8, fields.result_detail);
      EXPECT_EQ(0u, fields.install_seconds);
      continue;
    }
    EXPECT_EQ(1, fields.result_category);
    EXPECT_EQ(0, fields.result_detail);
    // Whole seconds between the start and some moment of the run.
    EXPECT_GE(fields.install_seconds, (before - c.start) / 1000);
    EXPECT_LE(fields.install_seconds, (after - c.start) / 1000);
  }
}

}  // namespace
}  // namespace install
