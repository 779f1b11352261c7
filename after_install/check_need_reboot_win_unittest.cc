// The restart question as the user meets it: the skinned box (skin loaded)
// shown by the task on a thread of its own, its caption and text read from
// the window on screen, answered with a real key press; then what the flow
// and the report get.

#include <windows.h>

#include <string>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/wait_until.h"
#include "ui/skin/skin_resources.h"

namespace after_install {
namespace {

constexpr wchar_t kQuestion[] =
    L"安装成功，但是需要您重启电脑才能正常运行OrvaneVela2013，是否马上重启电脑？";

// The label's text as one line: the box wraps it to the label's width.
std::wstring Unwrapped(std::wstring text) {
  for (size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;) text.erase(at, 2);
  return text;
}

// Brings |box| to the front and presses |key| on the keyboard.
void PressKey(HWND box, WORD key) {
  ::SetForegroundWindow(box);
  test::WaitUntil([box] { return ::GetForegroundWindow() == box; }, 1000);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_KEYBOARD;
  input[0].ki.wVk = input[1].ki.wVk = key;
  input[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ::SendInput(2, input, sizeof(INPUT));
}

class CheckNeedRebootTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::SkinResources::GetInstance()->StartGdiPlus());
    ASSERT_TRUE(ui::SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr)));
  }
  base::AtExitManager exit_manager_;
};

TEST_F(CheckNeedRebootTest, AsksOnlyForExactlyTrueAndRecordsTheAnswer) {
  const struct {
    const char* need_restart;  // null: absent.
    WORD key;                  // 0: no box expected.
    const char* reboot;
    uint8_t decision;
  } kCases[] = {
      {"true", VK_RETURN, "true", 1},  // Enter takes the default, yes.
      {"true", VK_ESCAPE, "false", 2},  // Escape on yes/no is no.
      {nullptr, 0, "false", 0},
      {"TRUE", 0, "false", 0},
      {"false", 0, "false", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "NeedRestart " << (c.need_restart ? c.need_restart : "(absent)")
                 << " key " << c.key);
    // A fresh context and record; the skin stays loaded.
    base::AtExitManager per_case;
    if (c.need_restart) setup::SetupContext::SetString("NeedRestart", c.need_restart);
    test::TaskThread runner([] { test::RunTask("CheckNeedReboot"); });
    HWND box = test::WaitForMessageBox(test::kSetupCaption, runner.finished_flag());
    if (c.key) {
      ASSERT_TRUE(box) << "no restart question";
      // Found by its caption, so that is shown too.
      EXPECT_EQ(kQuestion, Unwrapped(test::WindowText(::GetDlgItem(box, IDC_TEXT))));
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(box, IDYES)));
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(box, IDNO)));
      EXPECT_EQ(nullptr, ::GetWindow(box, GW_OWNER));
      PressKey(box, c.key);
    } else {
      EXPECT_EQ(nullptr, box) << "asked: " << test::WindowText(::GetDlgItem(box, IDC_TEXT));
      if (box) ::PostMessageW(box, WM_COMMAND, IDNO, 0);
    }
    runner.Join();
    EXPECT_EQ(c.reboot, test::StringProperty("Reboot"));
    EXPECT_EQ(c.decision,
              data_report::InstallResult::GetInstance()->fields().reboot_decision);
  }
}

}  // namespace
}  // namespace after_install
