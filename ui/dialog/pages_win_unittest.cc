// The wizard's windows made from the setup's own templates, with the skin
// loaded, driven by the commands their buttons send.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "base/message_loop.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/wait_until.h"
#include "ui/dialog/check_system_dialog.h"
#include "ui/dialog/page_table.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/dpi.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/wizard_state.h"

namespace ui {
namespace {

// The fixture loads the skin from the test executable itself. It seeds the properties the pages
// read at init: SetupSize 52428800 bytes (50 x 1024 x 1024, which the directory page shows as
// 50.0M), desktop shortcut on, quick launch off, and a previous install path.
class PagesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr)));
    setup::SetupContext::SetInt("SetupSize", 52428800);
    setup::SetupContext::SetInt("ShortcutDesktop", 1);
    setup::SetupContext::SetInt("ShortcutQuickLaunch", 0);
    setup::SetupContext::SetWString("PreviousInstallPath", L"C:\\windows");
  }
  void TearDown() override {
    if (window_) ::DestroyWindow(window_);
    // The window is destroyed before the page slots and the current index are reset, so the page's
    // WM_DESTROY runs first. The reset keeps one test's pages from reaching the next.
    for (int i = 0; i < kWizardPageCount; ++i) WizardPageAt(i) = WizardPage();
    SetCurrentPageIndex(-1);
  }

  // Keeps the page in window_, which Command, Text, Checked and TearDown all act on. The tests use
  // index 0 for the licence page, 1 for the directory page, 2 for progress and 3 for completed.
  HWND Page(int index) {
    window_ = CreatePage(index);
    return window_;
  }

  // Sent synchronously with a zero high word, which is BN_CLICKED, so it acts as a button click
  // whose handling ends before Command returns.
  void Command(int id) { ::SendMessageW(window_, WM_COMMAND, id, 0); }

  // Runs |send| while the page's task waits, as in a run: inside a nested
  // run of the UI loop, which the page's choice ends (one that chooses
  // nothing leaves the wait to be ended here).
  template <class Send>
  void WhileWaiting(Send send) {
    // The outer task runs a nested loop, and the inner task sends from inside it, as a waiting
    // task would. The page's choice ends that nested run; the outer task then quits the loop
    // started below, so WhileWaiting returns.
    loop_.PostTask(FROM_HERE, [this, send] {
      // Without this, tasks posted while a task is running would not run inside its nested Run.
      loop_.SetNestableTasksAllowed(true);
      loop_.PostTask(FROM_HERE, [this, send] {
        send();
        // A send that chooses nothing leaves the nested run going; it is quit here so the test
        // does not hang.
        if (loop_.IsNested()) loop_.Quit();
      });
      loop_.Run();
      loop_.Quit();
    });
    loop_.Run();
  }
  void Choose(int id) {
    WhileWaiting([this, id] { Command(id); });
  }

  // Up to 4095 characters. A control that is missing gives an empty string.
  std::wstring Text(int id) const {
    wchar_t text[4096] = {};
    ::GetDlgItemTextW(window_, id, text, 4096);
    return text;
  }

  // Only BST_CHECKED counts as checked; an indeterminate box reads false.
  bool Checked(int id) const { return ::IsDlgButtonChecked(window_, id) == BST_CHECKED; }

  // Declared before loop_, so it is built first and destroyed last, after the loop.
  base::AtExitManager exit_manager_;
  base::MessageLoop loop_{base::MessageLoop::Type::kUI};
  HWND window_ = nullptr;
};

// Minimize hides the window rather than making it an icon. A tray click that arrives with 9 as its
// first argument leaves it hidden; only 10 shows it again.
TEST_F(PagesTest, CheckSystemWindowWaitsAndHidesToTheNotificationArea) {
  window_ = CreateCheckSystemDialog();
  ASSERT_NE(nullptr, window_);
  EXPECT_EQ(L"正在检查安装环境，请稍候...", Text(IDC_TEXT));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window_, IDCANCEL)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(window_, IDCLOSE)));
  ::ShowWindow(window_, SW_SHOW);
  Command(IDC_MINIMIZE);
  EXPECT_FALSE(::IsWindowVisible(window_));
  ::SendMessageW(window_, WM_SETUP_TRAY, 9, WM_LBUTTONDOWN);
  EXPECT_FALSE(::IsWindowVisible(window_)) << "another icon's click";
  ::SendMessageW(window_, WM_SETUP_TRAY, 10, WM_LBUTTONDOWN);
  EXPECT_TRUE(::IsWindowVisible(window_));
}

// Answers the first visible skinned box owned by |owner| with |button|, from
// another thread, as the user's click would.
class BoxAnswerer {
 public:
  // Polls every 10 ms, for up to 5000 ms, through the top-level windows of the standard dialog
  // class for a visible one that |owner| owns. It posts rather than sends, because the UI thread
  // is inside the box's modal loop, which dispatches posted messages.
  BoxAnswerer(HWND owner, int button)
      : thread_([this, owner, button] {
          test::WaitUntil(
              [this, owner, button] {
                HWND box = nullptr;
                while ((box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
                  if (::GetWindow(box, GW_OWNER) == owner && ::IsWindowVisible(box)) {
                    ::PostMessageW(box, WM_COMMAND, button, 0);
                    answered_ = true;
                    return true;
                  }
                }
                // Stops once the destructor asks, even if no box appeared. answered_ then stays
                // false for the test to report.
                return done_.load();
              },
              5000, 10);
        }) {}
  // Joins before the atomics are destroyed. Command has already returned by now, because the box's
  // modal loop ran inside it.
  ~BoxAnswerer() {
    done_ = true;
    thread_.join();
  }
  bool answered() const { return answered_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<bool> answered_{false};
  // Declared last, so both atomics exist before the thread starts reading them.
  std::thread thread_;
};

// Cancel or close on the check-system window asks first; only "yes" records
// the cancellation (category 2, detail 1) for the report.
TEST_F(PagesTest, CheckSystemWindowRecordsTheCancellationOnYes) {
  window_ = CreateCheckSystemDialog();
  ASSERT_NE(nullptr, window_);
  auto* result = data_report::InstallResult::GetInstance();
  struct Case {
    int command;
    int answer;
    int category;
    int detail;
  };
  for (const Case& c : {Case{IDCANCEL, IDNO, 0, 0}, Case{IDCANCEL, IDYES, 2, 1},
                        Case{IDCLOSE, IDNO, 0, 0}, Case{IDCLOSE, IDYES, 2, 1}}) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << ", answer " << c.answer);
    // Reset to (0, 0) before each case, so a "no" that records nothing leaves (0, 0) to be
    // checked.
    result->SetResultPair(0, 0);
    {
      // Scoped, so the helper thread has been joined before the result is read.
      BoxAnswerer answerer(window_, c.answer);
      Command(c.command);
      EXPECT_TRUE(answerer.answered()) << "the question was not asked";
    }
    EXPECT_EQ(c.category, result->result_category());
    EXPECT_EQ(c.detail, result->result_detail());
  }
}

TEST_F(PagesTest, LicencePageShowsTheLicenceAndNeedsTheAgreement) {
  ASSERT_NE(nullptr, Page(0));
  EXPECT_EQ(0u, Text(IDC_LICENSE_TEXT).find(L"OrvaneVela2013 软件许可协议")) << "the mark is not shown";
  EXPECT_EQ(L"欢迎使用OrvaneVela2013", Text(IDC_HEADING));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window_, IDC_NEXT)));
  RECT client;
  ::GetClientRect(window_, &client);
  // The client area is 540x400 at 96 DPI, scaled by InitWizardPage.
  EXPECT_EQ(ScaleX(540), client.right);
  EXPECT_EQ(ScaleY(400), client.bottom);
  RECT agreement, heading;
  ::GetWindowRect(::GetDlgItem(window_, IDC_AGREEMENT), &agreement);
  ::GetWindowRect(::GetDlgItem(window_, IDC_HEADING), &heading);
  EXPECT_LE(agreement.bottom, heading.top) << "the agreement box covers the heading";

  // Seeded, so a command that chooses nothing leaves this value in place. Next without the
  // agreement and Previous on the first page both leave it.
  setup::SetupContext::SetString("ChangeState", "First");
  Choose(IDC_NEXT);
  EXPECT_EQ("First", test::StringProperty("ChangeState")) << "no agreement, no next";
  Choose(IDC_PREVIOUS);
  EXPECT_EQ("First", test::StringProperty("ChangeState")) << "no page before the licence";
  // Nothing chosen means no choice is held for a later wait either.
  EXPECT_FALSE(TakeHeldChoice()) << "nothing chosen, nothing held";
  ::CheckDlgButton(window_, IDC_AGREEMENT, BST_CHECKED);
  Choose(IDC_NEXT);
  EXPECT_EQ("Next", test::StringProperty("ChangeState"));
  Choose(IDCANCEL);
  EXPECT_EQ("Cancel", test::StringProperty("ChangeState"));
}

TEST_F(PagesTest, DirectoryPageShowsTheSpaceAndWritesTheChoices) {
  ASSERT_NE(nullptr, Page(1));
  EXPECT_EQ(L"C:\\windows", Text(IDC_INSTALL_PATH));
  // 150 is the directory page's kMaxPathLength.
  EXPECT_EQ(150, static_cast<int>(
                     ::SendDlgItemMessageW(window_, IDC_INSTALL_PATH, EM_GETLIMITTEXT, 0, 0)));
  EXPECT_TRUE(Checked(IDC_SHORTCUT_DESKTOP));
  EXPECT_FALSE(Checked(IDC_SHORTCUT_QUICK_LAUNCH));
  // The page itself is hidden: its controls' own visibility is the style.
  EXPECT_NE(0, ::GetWindowLongW(::GetDlgItem(window_, IDC_SPACE_TEXT), GWL_STYLE) & WS_VISIBLE);
  // The seeded 52428800 bytes are shown as 50.0M. The available space depends on the machine, so
  // only the start of the line is compared.
  EXPECT_EQ(0u, Text(IDC_SPACE_TEXT).find(L"所需空间: 50.0M    可用空间: "))
      << Text(IDC_SPACE_TEXT).c_str();

  ::SetDlgItemTextW(window_, IDC_INSTALL_PATH, L"C:\\Program Files\\Orvane\\New");
  // The new path does not exist yet; its space comes from the nearest existing folder.
  EXPECT_NE(0, ::GetWindowLongW(::GetDlgItem(window_, IDC_SPACE_TEXT), GWL_STYLE) & WS_VISIBLE)
      << "a folder still to be made shows its drive's space";
  ::SetDlgItemTextW(window_, IDC_INSTALL_PATH, L"Q:\\nowhere");
  EXPECT_EQ(0, ::GetWindowLongW(::GetDlgItem(window_, IDC_SPACE_TEXT), GWL_STYLE) & WS_VISIBLE)
      << "a missing drive hides the space";

  ::SetDlgItemTextW(window_, IDC_INSTALL_PATH, L"D:\\Apps\\Vela");
  ::CheckDlgButton(window_, IDC_SHORTCUT_QUICK_LAUNCH, BST_CHECKED);
  Choose(IDC_INSTALL);
  std::wstring path;
  ASSERT_TRUE(setup::SetupContext::GetWString("InstallPath", &path));
  EXPECT_EQ(L"D:\\Apps\\Vela", path);
  // Starts at -1, so a key that was never written fails the checks below.
  int32_t desktop = -1, quick_launch = -1;
  setup::SetupContext::GetInt("CreateShortcutDesktop", &desktop);
  setup::SetupContext::GetInt("CreateShortcutQuickLaunch", &quick_launch);
  EXPECT_EQ(1, desktop);
  EXPECT_EQ(1, quick_launch);
  EXPECT_EQ("Next", test::StringProperty("ChangeState"));
  Choose(IDC_PREVIOUS);
  EXPECT_EQ("Previous", test::StringProperty("ChangeState"));
}

// The report counts a folder taken from the folder browser, not one typed;
// the browser is answered as the user would, OK or cancel.
TEST_F(PagesTest, DirectoryPageRecordsAFolderTakenFromTheBrowser) {
  ASSERT_NE(nullptr, Page(1));
  auto* result = data_report::InstallResult::GetInstance();
  ::SetDlgItemTextW(window_, IDC_INSTALL_PATH, L"C:\\windows\\system32");
  {
    // Cancelling the browser leaves the typed text and the browsed flag untouched.
    BoxAnswerer answerer(window_, IDCANCEL);
    Command(IDC_BROWSE);
    ASSERT_TRUE(answerer.answered()) << "the folder browser did not open";
  }
  EXPECT_EQ(0, result->fields().folder_browsed) << "cancelled";
  EXPECT_EQ(L"C:\\windows\\system32", Text(IDC_INSTALL_PATH));
  // Installing with a typed path does not count as browsed.
  Choose(IDC_INSTALL);
  EXPECT_EQ(0, result->fields().folder_browsed) << "typed";

  {
    // OK accepts the selection that BrowseCallback set from the typed folder. The text comes back
    // the same up to case, and the flag becomes 1.
    BoxAnswerer answerer(window_, IDOK);
    Command(IDC_BROWSE);
    ASSERT_TRUE(answerer.answered()) << "the folder browser did not open";
  }
  EXPECT_EQ(0, _wcsicmp(L"C:\\windows\\system32", Text(IDC_INSTALL_PATH).c_str()))
      << "the browser opens at the typed folder: " << Text(IDC_INSTALL_PATH).c_str();
  EXPECT_EQ(1, result->fields().folder_browsed);
}

TEST_F(PagesTest, CompletedPageRecordsTheAutostartBoxForTheReport) {
  auto* result = data_report::InstallResult::GetInstance();
  for (const bool checked : {true, false}) {
    SCOPED_TRACE(checked ? "checked" : "unchecked");
    // Set to the opposite first, so a stale value fails. Run-now is set opposite to autostart, to
    // show that only the autostart box is recorded.
    result->SetAutoStartChecked(!checked);
    ASSERT_NE(nullptr, Page(3));
    ::CheckDlgButton(window_, IDC_AUTO_START, checked ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(window_, IDC_RUN_NOW, checked ? BST_UNCHECKED : BST_CHECKED);
    Choose(IDC_FINISH);
    EXPECT_EQ(checked ? 1 : 0, result->fields().auto_start_checked);
    ::DestroyWindow(window_);
    window_ = nullptr;
  }
}

// WM_SETUP_DELAY_INIT disables run-now when a restart is needed. Even with run-now still checked,
// finishing then writes NeedRunExe false.
TEST_F(PagesTest, CompletedPageWritesTheChoicesAndARestartTurnsRunNowOff) {
  for (const bool restart : {false, true}) {
    SCOPED_TRACE(restart ? "restart needed" : "no restart");
    setup::SetupContext::SetString("NeedRestart", restart ? "true" : "false");
    ASSERT_NE(nullptr, Page(3));
    EXPECT_TRUE(Checked(IDC_RUN_NOW) && Checked(IDC_NEW_FEATURES) && Checked(IDC_AUTO_START));
    EXPECT_FALSE(::GetWindowLongW(::GetDlgItem(window_, IDC_HOME_PAGE), GWL_STYLE) & WS_VISIBLE);
    ::SendMessageW(window_, WM_SETUP_DELAY_INIT, 0, 0);
    EXPECT_EQ(!restart, ::IsWindowEnabled(::GetDlgItem(window_, IDC_RUN_NOW)) != FALSE);
    ::CheckDlgButton(window_, IDC_NEW_FEATURES, BST_UNCHECKED);
    Choose(IDC_FINISH);
    EXPECT_EQ(restart ? "false" : "true", test::StringProperty("NeedRunExe"));
    EXPECT_EQ("false", test::StringProperty("NeedShowNewFeature"));
    EXPECT_EQ("true", test::StringProperty("NeedStartRunExe"));
    EXPECT_EQ("Exit", test::StringProperty("ChangeState"));
    ::DestroyWindow(window_);
    window_ = nullptr;
  }
}

TEST_F(PagesTest, ProgressPageStoresItsBarAndShowsTheTitle) {
  // The page stores its bar's handle as an integer property; it is converted back to compare with
  // the child control.
  ASSERT_NE(nullptr, Page(2));
  int32_t bar = 0;
  ASSERT_TRUE(setup::SetupContext::GetInt("ProgressHandle", &bar));
  EXPECT_EQ(::GetDlgItem(window_, IDC_PROGRESS_BAR),
            reinterpret_cast<HWND>(static_cast<intptr_t>(bar)));
  // The key is spelled "ProcressTitle"; the page reads its title from that key when it gets
  // WM_SETUP_PROGRESS_TITLE.
  setup::SetupContext::SetWString("ProcressTitle", L"正在安装文件...");
  ::SendMessageW(window_, WM_SETUP_PROGRESS_TITLE, 0, 0);
  EXPECT_EQ(L"正在安装文件...", Text(IDC_TEXT));
  ::ShowWindow(window_, SW_SHOW);
  // A failure message sent inside a wait hides the page and chooses Exit.
  WhileWaiting([this] { ::SendMessageW(window_, WM_SETUP_PROGRESS_FAIL, 0, 0); });
  EXPECT_FALSE(::IsWindowVisible(window_));
  EXPECT_EQ("Exit", test::StringProperty("ChangeState"));
}

}  // namespace
}  // namespace ui
