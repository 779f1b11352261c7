// The running-client tasks against real sample clients started in the
// prefix. The watchers' time-outs are shortened except in one test, which
// waits out the real 30 s for a client that ignores the request to leave.

#include <windows.h>

#include <memory>
#include <string>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "pre_install/check_lumo_running.h"
#include "pre_install/kill_orvane_process.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/message_box_win.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_program_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wait_until.h"
#include "util/client_process/client_process_win.h"
#include "util/client_process/process_watcher_win.h"

namespace pre_install {
namespace {

// Without the skin the continue prompt is the system box, whose OK button
// stands for 「继续」.
constexpr wchar_t kClientPrompt[] =
    L"检测到Lumo正在运行，点击「确定」将退出Lumo并安装Vela新版本，点击「取消」退出安装。";
// Expected text when only the application host runs; the shown box text is compared with it
// verbatim, so any wording change in the check must be copied here.
constexpr wchar_t kAppHostPrompt[] =
    L"检测到有Orvane应用正在运行，点击「确定」将退出Orvane应用并安装Lumo新版本，"
    L"点击「取消」退出安装。";
// Expected text when the product executable itself is found running.
constexpr wchar_t kProductPrompt[] =
    L"检测到Vela正在运行，点击「确定」将退出Vela并安装新版本，点击「取消」退出安装。";

// Fixture for the running-client tasks: each test starts sample programs below a scoped temp
// folder and answers the prompts through the test helpers.
class RunningClientsTest : public testing::Test {
 protected:
  void SetUp() override {
    // A marker file collects the lines of every sample with that name, so deleting it first keeps
    // one test's lines from satisfying another test's find() checks.
    for (const wchar_t* name : {L"Lumo.exe", L"LumoApp.exe"})
      base::DeleteFileNonRecursive(test::SampleMarkerPath(name));
  }
  void TearDown() override {
    // Waiting until the watcher count is zero keeps the next test from starting while an earlier
    // test's watchers still run.
    test::WaitUntil([] { return client_process::RunningWatcherCount() == 0; });
  }
  std::wstring At(const wchar_t* relative) {
    return base::JoinPath(temp_.path(), relative);
  }
  // Watcher time-outs passed to CheckLumoRunning in place of the defaults, so most tests do not
  // wait the real 30 s.
  static constexpr CheckLumoRunning::Timeouts kShort = {1000, 1500};
  // Long enough for a client on a loaded machine to get the end of the
  // session and write its marker before its watcher gives up on it.
  static constexpr CheckLumoRunning::Timeouts kMarkerTime = {5000, 5000};

  // Declared first, so it outlives temp_ and is destroyed last.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir temp_;
};

// A Lumo.exe that is not the maker's build must raise no prompt in either check, must be left
// running, and must start no watcher.
TEST_F(RunningClientsTest, AnotherCompanysClientIsNeitherAskedAboutNorClosed) {
  test::ScopedProgram foreign(ORVANE_EXE_SAMPLE_LUMO_FOREIGN, At(L"Lumo.exe"));
  ASSERT_TRUE(foreign.started());
  // Comparing with kNoMessageBox asserts that no box with the setup caption appeared; IDCANCEL is
  // the answer only if one does.
  EXPECT_EQ(test::kNoMessageBox, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                                    test::kSetupCaption, IDCANCEL));
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  EXPECT_EQ(0, client_process::RunningWatcherCount());

  // The before-install check uses its own caption, so the search is for that title rather than
  // kSetupCaption.
  EXPECT_EQ(test::kNoMessageBox,
            test::RunAndAnswer([] { test::RunTask("CheckLumoRunningBeforeInstall"); },
                               L"Lumo正在运行", IDCANCEL));
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  // A short wait: the foreign process must still be alive after both checks.
  EXPECT_FALSE(foreign.HasExited(200));
}

// Five clients in one run: a polite one, one that ignores the end-session request, an older
// generation, the application host and a foreign build; all but the foreign one must end.
TEST_F(RunningClientsTest, ContinueClosesEveryClientOfTheMaker) {
  test::ScopedProgram polite(ORVANE_EXE_SAMPLE_LUMO, At(L"a\\Lumo.exe"));
  test::ScopedProgram stubborn(ORVANE_EXE_SAMPLE_LUMO, At(L"b\\Lumo.exe"),
                               L"/ignore-endsession");
  test::ScopedProgram old(ORVANE_EXE_SAMPLE_LUMO_2008, At(L"old\\Lumo.exe"));
  test::ScopedProgram host(ORVANE_EXE_SAMPLE_LUMO_APP, At(L"app\\LumoApp.exe"));
  test::ScopedProgram foreign(ORVANE_EXE_SAMPLE_LUMO_FOREIGN, At(L"other\\Lumo.exe"));
  ASSERT_TRUE(polite.started() && stubborn.started() && old.started() &&
              host.started() && foreign.started());

  // kMarkerTime rather than kShort, so the clients can write their markers before their watchers
  // terminate them.
  EXPECT_EQ(kClientPrompt,
            test::RunAndAnswer([] { CheckLumoRunning(kMarkerTime).Run(nullptr); },
                               test::kSetupCaption, IDOK));
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  // The 2008 generation must be gone right after the check, before WaitLumoExit runs.
  EXPECT_TRUE(old.HasExited(5000)) << "the old generation is terminated at once";

  // WaitLumoExit returns only after every watcher has ended, so the exits below are checked
  // without further waiting.
  test::RunTask("WaitLumoExit");
  EXPECT_EQ(0, client_process::RunningWatcherCount());
  EXPECT_TRUE(polite.HasExited());
  // The stubborn client only records that it ignored WM_ENDSESSION, so it exits because its
  // watcher terminates it at the time-out.
  EXPECT_TRUE(stubborn.HasExited()) << "killed at its watcher's time-out";
  EXPECT_TRUE(host.HasExited());
  EXPECT_FALSE(foreign.HasExited());
  // Both Lumo.exe samples write to the same marker, so one file holds the polite client's line and
  // the stubborn one's.
  const std::string markers = test::SampleMarker(L"Lumo.exe");
  EXPECT_NE(std::string::npos, markers.find("[WM_ENDSESSION]\n"));
  EXPECT_NE(std::string::npos, markers.find("[WM_ENDSESSION ignored]\n"));
  EXPECT_NE(std::string::npos, test::SampleMarker(L"LumoApp.exe").find("[WM_ENDSESSION]\n"));
}

// Cancel must leave the client running, record result category 2 with detail 2, and start no
// watcher.
TEST_F(RunningClientsTest, CancelLeavesTheClientsRunning) {
  test::ScopedProgram client(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"));
  ASSERT_TRUE(client.started());
  EXPECT_EQ(kClientPrompt, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                              test::kSetupCaption, IDCANCEL));
  EXPECT_EQ("ResultCancel", test::StringProperty("CheckResult"));
  EXPECT_EQ(2, data_report::InstallResult::GetInstance()->result_category());
  EXPECT_EQ(2, data_report::InstallResult::GetInstance()->result_detail());
  EXPECT_EQ(0, client_process::RunningWatcherCount());
  EXPECT_FALSE(client.HasExited(300));
}

// The application host alone gets its own prompt: OK closes it, and Cancel is still honoured for a
// second instance.
TEST_F(RunningClientsTest, TheApplicationHostAloneIsAskedToQuit) {
  test::ScopedProgram host(ORVANE_EXE_SAMPLE_LUMO_APP, At(L"LumoApp.exe"));
  ASSERT_TRUE(host.started());
  EXPECT_EQ(kAppHostPrompt, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                               test::kSetupCaption, IDOK));
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  test::RunTask("WaitLumoExit");
  EXPECT_TRUE(host.HasExited());
  EXPECT_EQ(std::string::npos, test::SampleMarker(L"LumoApp.exe").find("[WM_ENDSESSION]"))
      << "it got WM_QUIT, not the session end";

  // The same path is reused: the prompt must appear again after the first instance has ended, and
  // Cancel now yields ResultCancel.
  test::ScopedProgram again(ORVANE_EXE_SAMPLE_LUMO_APP, At(L"LumoApp.exe"));
  ASSERT_TRUE(again.started());
  EXPECT_EQ(kAppHostPrompt, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                               test::kSetupCaption, IDCANCEL));
  EXPECT_EQ("ResultCancel", test::StringProperty("CheckResult"));
}

// Cancel and then OK against the same running product: the first answer's ResultCancel must
// survive the end of the check, and the second run must close the product.
TEST_F(RunningClientsTest, TheProductItselfIsAskedAbout) {
  test::ScopedProgram product(ORVANE_EXE_SAMPLE_VELA, At(L"Vela.exe"));
  ASSERT_TRUE(product.started());
  EXPECT_EQ(kProductPrompt, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                               test::kSetupCaption, IDCANCEL));
  EXPECT_EQ("ResultCancel", test::StringProperty("CheckResult"))
      << "a refusal is not overwritten by the final OK";
  EXPECT_FALSE(product.HasExited(200));

  EXPECT_EQ(kProductPrompt, test::RunAndAnswer([] { CheckLumoRunning(kShort).Run(nullptr); },
                                               test::kSetupCaption, IDOK));
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
  test::RunTask("WaitLumoExit");
  EXPECT_TRUE(product.HasExited());
}

// Runs the task registered as CheckLumoRunning, with its default time-outs, so this test takes
// about 30 s.
TEST_F(RunningClientsTest, AClientIgnoringTheRequestIsKilledAfterThirtySeconds) {
  test::ScopedProgram stubborn(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"),
                               L"/ignore-endsession");
  ASSERT_TRUE(stubborn.started());
  EXPECT_EQ(kClientPrompt, test::RunAndAnswer([] { test::RunTask("CheckLumoRunning"); },
                                              test::kSetupCaption, IDOK));
  // The tick count is read after the check has returned and its watcher has started, so the
  // measured span is slightly under the time-out; 29000 allows for that gap.
  const DWORD asked = ::GetTickCount();
  test::RunTask("WaitLumoExit");
  const DWORD waited = ::GetTickCount() - asked;
  EXPECT_TRUE(stubborn.HasExited());
  EXPECT_GE(waited, 29000u) << "the watcher kills only at its time-out";
  EXPECT_NE(std::string::npos, test::SampleMarker(L"Lumo.exe").find("[WM_ENDSESSION ignored]\n"));
}

// The before-install check loops on Retry: the same text comes back while the client lives, and
// the task ends once a Retry finds nothing.
TEST_F(RunningClientsTest, BeforeInstallingRetryChecksAgainUntilTheClientIsGone) {
  test::ScopedProgram client(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"));
  ASSERT_TRUE(client.started());
  // The task runs on its own thread so the test can answer several successive boxes while it runs.
  test::TaskThread runner([] { test::RunTask("CheckLumoRunningBeforeInstall"); });
  const std::wstring text =
      L"检测到Lumo正在运行，安装无法继续。\n\n请关闭Lumo并单击「重试」，或者单击「取消」退出安装。";
  EXPECT_EQ(text, test::AnswerMessageBox(L"Lumo正在运行", IDRETRY, runner.finished_flag()));
  EXPECT_EQ(text, test::AnswerMessageBox(L"Lumo正在运行", IDRETRY, runner.finished_flag()))
      << "still running: asked again";
  // The client is killed directly and awaited for up to 5 s, so the next Retry finds it gone.
  ASSERT_TRUE(client_process::TerminateProcessById(client.id()));
  ASSERT_TRUE(client.HasExited(5000));
  // The box on screen now is answered Retry and finds nothing more.
  test::AnswerMessageBox(L"Lumo正在运行", IDRETRY, runner.finished_flag());
  runner.Join();
  EXPECT_EQ("ResultOK", test::StringProperty("CheckResult"));
}

// Cancel before installing is recorded as category 2 with detail 11, unlike the detail 2 recorded
// by the running-client prompt.
TEST_F(RunningClientsTest, BeforeInstallingCancelIsRecorded) {
  test::ScopedProgram product(ORVANE_EXE_SAMPLE_VELA, At(L"Vela.exe"));
  ASSERT_TRUE(product.started());
  EXPECT_EQ(
      L"检测到Vela正在运行，安装无法继续。\n\n请关闭Vela并单击「重试」，或者单击「取消」退出安装。",
      test::RunAndAnswer([] { test::RunTask("CheckLumoRunningBeforeInstall"); }, L"Vela正在运行",
                         IDCANCEL));
  EXPECT_EQ("ResultCancel", test::StringProperty("CheckResult"));
  EXPECT_EQ(2, data_report::InstallResult::GetInstance()->result_category());
  EXPECT_EQ(11, data_report::InstallResult::GetInstance()->result_detail());
  EXPECT_FALSE(product.HasExited());
}

TEST_F(RunningClientsTest, AuxiliariesAreKilledOnlyFromThePreviousInstallation) {
  // Fixed folders: "C:\A" must not cover "C:\AB".
  const std::wstring root = L"C:\\KillTest";
  // Each case gives a sample program, the path it runs from, and whether KillOrvaneProcess must
  // end it.
  const struct {
    const char* program;
    const wchar_t* path;
    bool killed;
  } kCases[] = {
      {ORVANE_EXE_SAMPLE_AUX_VELAPLATFORM, L"C:\\KillTest\\A\\VelaPlatform.exe", true},
      {ORVANE_EXE_SAMPLE_AUX_VELACRASHREPORT, L"C:\\KillTest\\A\\sub\\VelaCrashReport.exe", true},
      {ORVANE_EXE_SAMPLE_AUX_VELAEXTERNAL, L"C:\\KillTest\\AB\\VelaExternal.exe", false},
      {ORVANE_EXE_SAMPLE_AUX_VELAPLUGINHOST, L"C:\\KillTest\\Other\\VelaPluginHost.exe", false},
      {ORVANE_EXE_SAMPLE_AUX_LUMOPROTECT, L"C:\\KillTest\\Other\\LumoProtect.exe", true},
      {ORVANE_EXE_SAMPLE_AUX_LUMOPROTECTUPDATE, L"C:\\KillTest\\AB\\LumoProtectUpdate.exe", true},
      {ORVANE_EXE_SAMPLE_VELA, L"C:\\KillTest\\A\\Vela.exe", false},  // not an auxiliary
  };
  // unique_ptr keeps each ScopedProgram at a fixed address while the vector grows.
  std::vector<std::unique_ptr<test::ScopedProgram>> programs;
  for (const auto& c : kCases) {
    programs.push_back(std::make_unique<test::ScopedProgram>(c.program, c.path));
    ASSERT_TRUE(programs.back()->started()) << c.path;
  }
  // Lower case and a trailing backslash differ from the sample paths, so the match must ignore
  // both; AB and Other stay outside the folder, while LumoProtect and LumoProtectUpdate are ended
  // wherever they run.
  setup::SetupContext::SetWString("PreviousInstallPath", L"c:\\killtest\\a\\");
  test::RunTask("KillOrvaneProcess");
  for (size_t i = 0; i < programs.size(); ++i) {
    // Killed cases get up to 5 s to exit; survivors are checked with a 300 ms wait.
    EXPECT_EQ(kCases[i].killed, programs[i]->HasExited(kCases[i].killed ? 5000 : 300))
        << kCases[i].path;
  }
  // The programs are destroyed before the folder tree that holds their executables is deleted.
  programs.clear();
  base::DeletePathRecursively(root);
}

}  // namespace
}  // namespace pre_install
