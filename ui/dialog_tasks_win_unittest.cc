// The wizard's page switching as the dialog tasks do it, on stand-in page
// windows that record what they are sent.

#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/ref_counted.h"
#include "gtest/gtest.h"
#include "pre_install/cancel_install.h"
#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/window_property.h"
#include "task/runtime_object.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/wait_until.h"
#include "ui/change_dialog.h"
#include "ui/delay_init_componet_dialog.h"
#include "ui/dialog/page_table.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/wizard_state.h"

namespace ui {
namespace {

std::map<HWND, std::vector<UINT>>& Received() {
  static std::map<HWND, std::vector<UINT>> received;
  return received;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETUP_DELAY_INIT) Received()[window].push_back(message);
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// Four hidden stand-in pages in the page table and the setup context.
class PageSwitchTest : public testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = RecordingProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"OrvanePageStandIn";
    ::RegisterClassW(&window_class);
    const int templates[] = {IDD_LICENSE, IDD_INSTALL_DIR, IDD_INSTALL_PROGRESS, IDD_COMPLETED};
    for (int i = 0; i < kWizardPageCount; ++i) {
      pages_[i] = ::CreateWindowW(L"OrvanePageStandIn", L"page", WS_POPUP, 10, 10, 540, 400,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
      WizardPageAt(i) = {templates[i], pages_[i]};
      setup::StoreWindowProperty(kPageHandleProperties[i], pages_[i]);
    }
    SetCurrentPageIndex(-1);
    Received().clear();
  }
  void TearDown() override {
    for (HWND page : pages_) ::DestroyWindow(page);
    for (int i = 0; i < kWizardPageCount; ++i) WizardPageAt(i) = WizardPage();
    SetCurrentPageIndex(-1);
  }

  // Runs ChangeDialog's switching for page |param| with "ChangeState" =
  // |state| (its wait in the nested loop is the base class's, not run here).
  void Change(const std::string& param, const std::string& state) {
    setup::SetupContext::SetString("ChangeState", state);
    auto node = base::MakeRefCounted<task_object::RuntimeObject>("Change");
    node->AddInParam(param);
    ChangeDialog().Run(node.get());
  }

  // Whether timer |id| of |window| fires within a moment (and takes it).
  static bool TimerFires(HWND window, UINT_PTR id) {
    const bool fired = test::WaitUntil(
        [window, id] {
          MSG msg;
          while (::PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.wParam == id) return true;
          }
          return false;
        },
        250, 5);
    if (fired) ::KillTimer(window, id);
    return fired;
  }

  // The visible page highest in the z-order.
  HWND TopPage() const {
    for (HWND window = ::GetTopWindow(nullptr); window;
         window = ::GetWindow(window, GW_HWNDNEXT)) {
      for (HWND page : pages_)
        if (window == page && ::IsWindowVisible(page)) return page;
    }
    return nullptr;
  }

  static bool Posted(HWND window, UINT message) {
    MSG msg;
    return ::PeekMessageW(&msg, window, message, message, PM_REMOVE) != FALSE;
  }

  base::AtExitManager exit_manager_;
  HWND pages_[kWizardPageCount] = {};
};

TEST_F(PageSwitchTest, FirstShowsTheLicencePage) {
  Change("LicenseDialogHandle", "First");
  EXPECT_EQ(0, CurrentPageIndex());
  EXPECT_TRUE(::IsWindowVisible(pages_[0]));
}

TEST_F(PageSwitchTest, NextGoesOnlyForwards) {
  Change("LicenseDialogHandle", "First");
  Change("LicenseDialogHandle", "Next");
  EXPECT_EQ(0, CurrentPageIndex()) << "next to the current page is no switch";
  EXPECT_FALSE(::IsWindowVisible(pages_[1]));

  Change("SelectInstallDirDialogHandle", "Next");
  EXPECT_EQ(1, CurrentPageIndex());
  EXPECT_TRUE(::IsWindowVisible(pages_[1]));
  EXPECT_FALSE(::IsWindowVisible(pages_[0])) << "the old page hides as the new one is up";
  EXPECT_EQ(pages_[1], TopPage()) << "the new page is on top";
  EXPECT_FALSE(Posted(pages_[1], WM_SETUP_PROGRESS_START));

  Change("InstallProgressDialogHandle", "Next");
  EXPECT_EQ(2, CurrentPageIndex());
  EXPECT_TRUE(Posted(pages_[2], WM_SETUP_PROGRESS_START)) << "the progress page starts moving";
}

TEST_F(PageSwitchTest, PreviousOnlyFromTheNextPageElseTheWaitEndsAtOnce) {
  Change("LicenseDialogHandle", "First");
  Change("SelectInstallDirDialogHandle", "Next");
  ASSERT_FALSE(::IsWindowVisible(pages_[0]));
  Change("LicenseDialogHandle", "Previous");
  EXPECT_EQ(0, CurrentPageIndex());
  EXPECT_TRUE(::IsWindowVisible(pages_[0]));
  EXPECT_FALSE(::IsWindowVisible(pages_[1]));
  EXPECT_EQ(pages_[0], TopPage());

  Change("SelectInstallDirDialogHandle", "Next");
  Change("InstallProgressDialogHandle", "Next");
  ASSERT_EQ(2, CurrentPageIndex());
  Change("LicenseDialogHandle", "Previous");
  EXPECT_EQ(2, CurrentPageIndex()) << "the progress page does not go back";
  EXPECT_TRUE(TimerFires(pages_[2], kEndNestedRunTimer));
}

TEST_F(PageSwitchTest, CancelEndsTheWaitAndAgainKeepsThePage) {
  Change("LicenseDialogHandle", "First");
  Change("LicenseDialogHandle", "Cancel");
  EXPECT_TRUE(TimerFires(pages_[0], kEndNestedRunTimer));
  Change("LicenseDialogHandle", "Again");
  EXPECT_EQ(0, CurrentPageIndex());
  EXPECT_FALSE(TimerFires(pages_[0], kEndNestedRunTimer));
}

// A choice made while no task waits (here: no nested run at all) is not
// written at once; the next wait takes it if it is for the same page.
TEST_F(PageSwitchTest, AChoiceMadeBetweenWaitsGoesToTheNextWaitOfItsPage) {
  Change("LicenseDialogHandle", "First");
  ChooseAndEndRun(pages_[0], "Next");
  EXPECT_EQ("First", test::StringProperty("ChangeState"))
      << "nothing waits: the running steps keep their route";
  EXPECT_FALSE(TimerFires(pages_[0], kEndNestedRunTimer));

  Change("LicenseDialogHandle", "Again");
  EXPECT_EQ("Next", test::StringProperty("ChangeState"))
      << "the licence page's wait takes the held choice";
  EXPECT_TRUE(TimerFires(pages_[0], kEndNestedRunTimer)) << "and ends at once";

  Change("LicenseDialogHandle", "Again");
  EXPECT_FALSE(TimerFires(pages_[0], kEndNestedRunTimer)) << "a choice is taken once";
}

TEST_F(PageSwitchTest, AHeldChoiceOfAPageLeftBehindIsDropped) {
  struct Case {
    const char* held;
    const char* param;
    const char* state;
  } cases[] = {
      // A second click on the licence page's Next must not skip the folder page.
      {"Next", "SelectInstallDirDialogHandle", "Next"},
      // A wait that ends at once takes nothing either.
      {"Next", "LicenseDialogHandle", "Cancel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.state);
    SetCurrentPageIndex(-1);
    Change("LicenseDialogHandle", "First");
    ChooseAndEndRun(pages_[0], c.held);
    Change(c.param, c.state);
    EXPECT_EQ(c.state, test::StringProperty("ChangeState"));
    TimerFires(pages_[0], kEndNestedRunTimer);
    Change(c.param, "Again");
    EXPECT_EQ("Again", test::StringProperty("ChangeState")) << "the held choice is gone";
    EXPECT_FALSE(TimerFires(pages_[CurrentPageIndex()], kEndNestedRunTimer));
  }
}

TEST_F(PageSwitchTest, DelayInitReachesTheNamedPage) {
  auto node = base::MakeRefCounted<task_object::RuntimeObject>("Delay");
  node->AddInParam("CompletedDialogHandle");
  DelayInitDialog().Run(node.get());
  EXPECT_EQ(1u, Received()[pages_[3]].size());
  // The first page is not meant for it, but still gets it.
  auto first = base::MakeRefCounted<task_object::RuntimeObject>("DelayFirst");
  first->AddInParam("LicenseDialogHandle");
  DelayInitDialog().Run(first.get());
  EXPECT_EQ(1u, Received()[pages_[0]].size());
}

// Answers the next skinned question of the setup from another thread, as
// the user's click would; stops looking at the end of the scope.
class Answerer {
 public:
  explicit Answerer(int button)
      : thread_([this, button] { test::AnswerMessageBox(test::kSetupCaption, button, &done_); }) {}
  ~Answerer() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// CancleInstall on each page: yes records the cancellation with the page's
// detail, hides the page and ends with "Exit"; no keeps everything.
TEST_F(PageSwitchTest, CancelInstallRecordsThePagesResultPairAndHidesThePage) {
  ASSERT_TRUE(SkinResources::GetInstance()->StartGdiPlus());
  ASSERT_TRUE(SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr)));
  auto* result = data_report::InstallResult::GetInstance();
  struct Case {
    int page;
    uint8_t detail;
  };
  for (const Case& c : {Case{0, 3}, Case{1, 5}, Case{2, 6}}) {
    result->SetResultPair(0, 0);
    SetCurrentPageIndex(c.page);
    HWND page = pages_[c.page];
    ::ShowWindow(page, SW_SHOWNOACTIVATE);
    auto node = base::MakeRefCounted<task_object::RuntimeObject>("Cancel");
    {
      Answerer no(IDNO);
      pre_install::CancleInstall().Run(node.get());
    }
    std::string state;
    ASSERT_TRUE(setup::SetupContext::GetString("ChangeState", &state));
    EXPECT_EQ("Again", state) << c.page;
    EXPECT_EQ(0, result->result_category()) << c.page;
    EXPECT_FALSE(TimerFires(page, kHideTimer)) << c.page;
    {
      Answerer yes(IDYES);
      pre_install::CancleInstall().Run(node.get());
    }
    ASSERT_TRUE(setup::SetupContext::GetString("ChangeState", &state));
    EXPECT_EQ("Exit", state) << c.page;
    EXPECT_EQ(2, result->result_category()) << c.page;
    EXPECT_EQ(c.detail, result->result_detail()) << c.page;
    EXPECT_TRUE(TimerFires(page, kHideTimer)) << "page " << c.page << " is hidden";
    ::ShowWindow(page, SW_HIDE);
  }
  // An index without a detail of its own keeps the detail there was.
  result->SetResultPair(1, 9);
  SetCurrentPageIndex(3);
  auto node = base::MakeRefCounted<task_object::RuntimeObject>("Cancel");
  {
    Answerer yes(IDYES);
    pre_install::CancleInstall().Run(node.get());
  }
  EXPECT_EQ(9, result->result_detail());
  std::string state;
  ASSERT_TRUE(setup::SetupContext::GetString("ChangeState", &state));
  EXPECT_EQ("Exit", state);
}

TEST(PageTableTest, PagesAreNamedByTheirHandleProperties) {
  EXPECT_EQ(0, PageIndexByName("LicenseDialogHandle"));
  EXPECT_EQ(1, PageIndexByName("SelectInstallDirDialogHandle"));
  EXPECT_EQ(2, PageIndexByName("InstallProgressDialogHandle"));
  EXPECT_EQ(3, PageIndexByName("CompletedDialogHandle"));
  EXPECT_EQ(-1, PageIndexByName("DialogCheckSystemHandle"));
  EXPECT_EQ(-1, PageIndexByName("licenseDialogHandle"));
}

}  // namespace
}  // namespace ui
