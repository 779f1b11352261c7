// The signature check through Wine's real trust service on the setup the
// build signed with its throwaway certificate, the unsigned image, and a
// signed copy with one byte changed. Wine accepts a signature whose root it
// does not trust, so that refusal comes from a stand-in verifier.

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "base/executable_path_win.h"
#include "base/file_trust_win.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "pre_install/check_setup_trusted.h"
#include "report/install_result.h"
#include "setup/own_signature_check.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/scoped_program_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/task_thread_win.h"
#include "tests/test_support/wait_until.h"

namespace pre_install {
namespace {

constexpr wchar_t kAltered[] =
    L"安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。";

long UntrustedRoot(const std::wstring&) { return CERT_E_UNTRUSTEDROOT; }
long Trusted(const std::wstring&) { return ERROR_SUCCESS; }

TEST(CheckSetupTrustedTest, OnlyTheIntactSignedSetupPasses) {
  test::ScopedTempDir temp;
  const std::wstring signed_setup = test::BuildPath(ORVANE_SIGNED_SETUP);
  const std::wstring altered = base::JoinPath(temp.path(), L"altered.exe");
  std::string image;
  ASSERT_TRUE(base::ReadFileToString(signed_setup, &image));
  // One byte in the middle of the signed image, inside the payload.
  image[image.size() / 2] ^= 0x01;
  ASSERT_TRUE(base::WriteStringToFile(altered, image));

  const struct {
    const char* name;
    std::wstring file;
    CheckSetupTrusted::Verifier verifier;
    const wchar_t* shown;
    const char* check_result;
    unsigned flags;
  } kCases[] = {
      {"signed", signed_setup, &base::VerifyFileTrust, test::kNoMessageBox, "ResultOK",
       CheckSetupTrusted::kTrusted},
      {"unsigned", test::BuildPath(ORVANE_UNSIGNED_SETUP), &base::VerifyFileTrust, kAltered,
       "ResultFailedToCheckTrusted", CheckSetupTrusted::kNoSignature},
      {"altered", altered, &base::VerifyFileTrust, kAltered, "ResultFailedToCheckTrusted",
       CheckSetupTrusted::kAltered},
      {"untrusted root", signed_setup, &UntrustedRoot, kAltered, "ResultFailedToCheckTrusted",
       CheckSetupTrusted::kNotTrusted},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    base::AtExitManager per_case;
    EXPECT_EQ(c.shown,
              test::RunAndAnswer([&c] { CheckSetupTrusted(c.file, c.verifier).Run(nullptr); },
                                 L"错误", IDOK));
    EXPECT_EQ(c.check_result, test::StringProperty("CheckResult"));
    EXPECT_EQ(c.flags, data_report::InstallResult::GetInstance()->checks().trust_flags);
  }
}

// The step as the flow runs it acts on the run's check started at start-up:
// this test program is unsigned, so the trust service itself would answer
// "no signature"; the run's verdict is what shows instead.
TEST(CheckSetupTrustedTest, TheFlowsStepActsOnTheRunsCheck) {
  const struct {
    const char* name;
    CheckSetupTrusted::Verifier run_check;
    const wchar_t* shown;
    const char* check_result;
    unsigned flags;
  } kCases[] = {
      {"passed", &Trusted, test::kNoMessageBox, "ResultOK", CheckSetupTrusted::kTrusted},
      {"untrusted root", &UntrustedRoot, kAltered, "ResultFailedToCheckTrusted",
       CheckSetupTrusted::kNotTrusted},
  };
  for (const auto& c : kCases) {
    // Started at once (a silent run) or left to the step (the wizard).
    for (const auto when : {setup::OwnSignatureCheck::When::kAtOnce,
                            setup::OwnSignatureCheck::When::kWhenAsked}) {
      SCOPED_TRACE(testing::Message() << c.name << ", when " << static_cast<int>(when));
      base::AtExitManager per_case;
      setup::OwnSignatureCheck run_check(base::ExecutablePath(), c.run_check, nullptr, when);
      EXPECT_EQ(c.shown, test::RunAndAnswer([] { CheckSetupTrusted().Run(nullptr); },
                                            L"错误", IDOK));
      EXPECT_EQ(c.check_result, test::StringProperty("CheckResult"));
      EXPECT_EQ(c.flags, data_report::InstallResult::GetInstance()->checks().trust_flags);
    }
  }
  // Without a run's check the step asks the trust service about this
  // unsigned program.
  base::AtExitManager alone;
  EXPECT_EQ(kAltered, test::RunAndAnswer([] { CheckSetupTrusted().Run(nullptr); }, L"错误", IDOK));
  EXPECT_EQ(CheckSetupTrusted::kNoSignature,
            data_report::InstallResult::GetInstance()->checks().trust_flags);
}

// The wizard's first window is on screen while the check runs, owned by a
// thread that serves its messages as the flow's UI thread does. A refusal
// closes it before its box appears; a pass leaves it.
TEST(CheckSetupTrustedTest, ARefusalClosesTheFirstWindowBeforeItsBox) {
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "trusted" : "refused");
    base::AtExitManager per_case;
    std::atomic<HWND> window{nullptr};
    std::atomic<DWORD> ui_thread{0};
    std::thread ui([&window, &ui_thread] {
      ui_thread = ::GetCurrentThreadId();
      window = ::CreateWindowExW(0, L"STATIC", L"first window", WS_POPUP | WS_VISIBLE, 0, 0,
                                 200, 100, nullptr, nullptr, nullptr, nullptr);
      MSG message;
      while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
    });
    ASSERT_TRUE(test::WaitUntil([&window] { return window.load() != nullptr; }));
    setup::StoreWindowProperty(setup::kDialogCheckSystemHandleKey, window);

    test::TaskThread check([trusted] {
      CheckSetupTrusted(base::ExecutablePath(), trusted ? &Trusted : &UntrustedRoot).Run(nullptr);
    });
    HWND box = test::WaitForMessageBox(L"错误", check.finished_flag());
    if (trusted) {
      EXPECT_EQ(nullptr, box);
      EXPECT_TRUE(::IsWindow(window));
    } else {
      ASSERT_NE(nullptr, box);
      EXPECT_EQ(kAltered, test::MessageBoxText(box));
      EXPECT_FALSE(::IsWindow(window)) << "the first window is still there beside the box";
      ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    check.Join();
    ::PostThreadMessageW(ui_thread, WM_QUIT, 0, 0);
    ui.join();
  }
}

}  // namespace
}  // namespace pre_install
