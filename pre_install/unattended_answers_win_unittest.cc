// Every step of the silent flow that can show a message box, run as a
// silent run started with /suppressmsgboxes runs it: no box of any kind
// appears, the step finishes, the log names the answer taken, and the step
// writes the value the flow then routes on. The steps come from several
// phase folders; they are here with the checks, most of which they are,
// and with the sample clients those need. What the flow does with each
// value, route by route, is tools/flow_checker's scenarios' to show.

#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "pre_install/check_lumo_running.h"
#include "pre_install/check_system_version.h"
#include "report/install_result.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "tests/test_support/context_property.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/run_task.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_program_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/task_thread_win.h"
#include "tests/test_support/wait_until.h"
#include "util/client_process/process_watcher_win.h"

namespace pre_install {
namespace {

// Far above what any of these steps takes; a step still running then is
// waiting on a box.
constexpr int kStepDeadlineMs = 30000;

// Runs |run| on a thread of its own, as the flow runs a step, and returns
// the captions of the dialog boxes of this process that showed while it
// ran. A step that does not finish in time fails the test; the boxes it
// left are escaped when the thread goes.
std::vector<std::wstring> RunWatchingForBoxes(std::function<void()> run) {
  std::vector<std::wstring> shown;
  test::TaskThread runner(std::move(run));
  const bool finished = test::WaitUntil([&] {
    const bool done = runner.finished();
    for (HWND box = nullptr; (box = ::FindWindowExW(nullptr, box, L"#32770", nullptr));) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(box, &process);
      if (process != ::GetCurrentProcessId() || !::IsWindowVisible(box)) continue;
      wchar_t caption[128] = {};
      ::GetWindowTextW(box, caption, 128);
      if (std::find(shown.begin(), shown.end(), caption) == shown.end())
        shown.push_back(caption);
    }
    return done;
  }, kStepDeadlineMs);
  EXPECT_TRUE(finished) << "the step still waits";
  return shown;
}

std::string Shown(const std::vector<std::wstring>& captions) {
  std::string text;
  for (const std::wstring& caption : captions) text += base::WideToUTF8(caption) + "; ";
  return text;
}

class UnattendedAnswersTest : public testing::Test {
 protected:
  void SetUp() override {
    setup::SetupContext::SetString(setup::kInstallModeKey, setup::kInstallModeSilent);
    setup::SetupContext::SetInt(setup::kSuppressMsgBoxesKey, 1);
  }
  void TearDown() override {
    test::WaitUntil([] { return client_process::RunningWatcherCount() == 0; });
  }

  // Runs the step and expects no box and the log line of |answer|.
  void ExpectUnattended(std::function<void()> run, const char* answer) {
    const std::vector<std::string> answer_line = {
        "message box not shown (suppressmsgboxes), answer taken: " + std::string(answer)};
    const int before = log_.CountLinesWith(answer_line);
    const std::vector<std::wstring> shown = RunWatchingForBoxes(std::move(run));
    EXPECT_TRUE(shown.empty()) << "boxes shown: " << Shown(shown);
    EXPECT_EQ(before + 1, log_.CountLinesWith(answer_line));
  }

  std::wstring At(const wchar_t* relative) const {
    return base::JoinPath(temp_.path(), relative);
  }

  base::AtExitManager exit_manager_;
  test::ScopedLogCapture log_;
  test::ScopedTempDir temp_;
};

TEST_F(UnattendedAnswersTest, EveryQuestionAndMessageTakesItsAnswer) {
  struct Case {
    const char* step;
    std::function<void()> arrange;
    std::function<void()> run;
    const char* answer;
    const char* key;  // the value the flow routes on
    const char* value;
    int category;  // the report's result category afterwards
  } const cases[] = {
      // This test program is not signed.
      {"signature", [] {}, [] { test::RunTask("CheckSetupTrusted"); }, "OK",
       setup::kCheckResultKey, setup::kResultFailedToCheckTrusted, 0},
      {"standard user", [] {}, [] { CheckSystemVersion([] { return false; }).Run(nullptr); },
       "OK", setup::kCheckResultKey, setup::kResultCancel, 4},
      {"newer version installed",
       [] {
         setup::SetupContext::SetWString(setup::kPreviousVersionKey, L"99.0");
         setup::SetupContext::SetWString(setup::kCurrentVersionKey, L"52.32.0.7246.0");
         setup::SetupContext::SetWString(setup::kCurrentLanguageKey, L"2052");
       },
       [] { test::RunTask("CheckCurrentVersion"); }, "no", setup::kCheckResultKey,
       setup::kResultCancel, 2},
      {"unusable folder",
       [] {
         setup::SetupContext::SetString(setup::kIsValidPathKey, setup::kFalse);
         setup::SetupContext::SetWString(setup::kInvalidWordingKey,
                                         L"您选择的安装路径无效，请重新选择。");
       },
       [] { test::RunTask("CheckPathFailed"); }, "OK", setup::kChangeStateKey,
       setup::kStateAgain, 0},
      {"components not extracted",
       [] {
         setup::SetupContext::SetString(setup::kComponentExtractResultKey,
                                        setup::kResultFailed);
       },
       [] { test::RunTask("CheckExtractComponentResult"); }, "OK",
       setup::kComponentExtractResultKey, setup::kResultFailed, 8},
      {"files not extracted",
       [] {
         setup::SetupContext::SetString(setup::kExtractFilesResultKey, setup::kResultFailed);
       },
       [] { test::RunTask("CheckExtractFilesResult"); }, "OK",
       setup::kExtractFilesResultKey, setup::kResultFailed, 9},
      {"restart needed",
       [] { setup::SetupContext::SetString(setup::kNeedRestartKey, setup::kTrue); },
       [] { test::RunTask("CheckNeedReboot"); }, "no", setup::kRebootKey, setup::kFalse,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    base::AtExitManager fresh_context;
    SetUp();
    c.arrange();
    ExpectUnattended(c.run, c.answer);
    EXPECT_EQ(c.value, test::StringProperty(c.key));
    EXPECT_EQ(c.category, data_report::InstallResult::GetInstance()->result_category());
  }
}

constexpr char kChildEnv[] = "ORVANE_UNATTENDED_CHILD";

// A second setup process: when started by the test below with |kChildEnv|
// naming an outcome file, runs the single-instance check unattended, as
// the second setup would, and writes "CheckResult|SetupAlreadyRunning|
// boxes shown|answer lines". A process of its own, because the check keeps
// its mutex handles open for the life of the process.
TEST(UnattendedInAnotherProcess, RunsTheSingleInstanceCheck) {
  const std::string outcome_file = test::GetEnv(kChildEnv);
  if (outcome_file.empty()) GTEST_SKIP() << "only run as a child of the test below";
  base::AtExitManager exit_manager;
  test::ScopedLogCapture log;
  setup::SetupContext::SetString(setup::kInstallModeKey, setup::kInstallModeSilent);
  setup::SetupContext::SetInt(setup::kSuppressMsgBoxesKey, 1);
  const std::vector<std::wstring> shown =
      RunWatchingForBoxes([] { test::RunTask("CheckRunningMutex"); });
  ASSERT_TRUE(base::WriteStringToFile(
      base::UTF8ToWide(outcome_file),
      test::StringProperty(setup::kCheckResultKey) + "|" +
          test::StringProperty(setup::kSetupAlreadyRunningKey) + "|" +
          std::to_string(shown.size()) + "|" +
          std::to_string(log.CountLinesWith(
              {"message box not shown (suppressmsgboxes), answer taken: OK"}))));
}

TEST_F(UnattendedAnswersTest, AnotherSetupRunningEndsTheRunAtOnce) {
  base::ScopedHandle first_setup(::CreateMutexW(nullptr, TRUE, setup::kSetupMutex));
  ASSERT_TRUE(first_setup.IsValid());
  const std::wstring file = At(L"outcome.txt");
  ASSERT_EQ(1, test::RunChildTests("UnattendedInAnotherProcess.*", 1, kChildEnv,
                                   base::WideToUTF8(file)));
  std::string outcome;
  ASSERT_TRUE(base::ReadFileToString(file, &outcome));
  EXPECT_EQ(std::string(setup::kResultCancel) + "|" + setup::kTrue + "|0|1", outcome);
}

// The running client is closed, as "continue" closes it.
TEST_F(UnattendedAnswersTest, RunningClientIsClosed) {
  test::ScopedProgram client(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"));
  ASSERT_TRUE(client.started());
  ExpectUnattended([] { CheckLumoRunning({1000, 1500}).Run(nullptr); }, "continue");
  EXPECT_EQ(setup::kResultOK, test::StringProperty(setup::kCheckResultKey));
  test::RunTask("WaitLumoExit");
  EXPECT_TRUE(client.HasExited());
  EXPECT_NE(std::string::npos, test::SampleMarker(L"Lumo.exe").find("[WM_ENDSESSION]"));
}

// A client still running just before the files are replaced (started
// again after it was closed) cancels the run instead of being retried for
// ever.
TEST_F(UnattendedAnswersTest, ClientStillRunningBeforeTheInstallCancels) {
  test::ScopedProgram client(ORVANE_EXE_SAMPLE_VELA, At(L"Bin\\Vela.exe"));
  ASSERT_TRUE(client.started());
  ExpectUnattended([] { test::RunTask("CheckLumoRunningBeforeInstall"); }, "cancel");
  EXPECT_EQ(setup::kResultCancel, test::StringProperty(setup::kCheckResultKey));
  EXPECT_EQ(2, data_report::InstallResult::GetInstance()->result_category());
  EXPECT_EQ(11, data_report::InstallResult::GetInstance()->result_detail());
  EXPECT_FALSE(client.HasExited(200));
}

// /norestart asks nothing in any run; the answer is "no".
TEST_F(UnattendedAnswersTest, NoRestartAsksNothingEvenInTheWizard) {
  setup::SetupContext::SetString(setup::kInstallModeKey, setup::kInstallModeNormal);
  setup::SetupContext::SetInt(setup::kNoRestartKey, 1);
  setup::SetupContext::SetString(setup::kNeedRestartKey, setup::kTrue);
  const std::vector<std::wstring> shown =
      RunWatchingForBoxes([] { test::RunTask("CheckNeedReboot"); });
  EXPECT_TRUE(shown.empty()) << "boxes shown: " << Shown(shown);
  EXPECT_EQ(setup::kFalse, test::StringProperty(setup::kRebootKey));
  EXPECT_EQ(2, data_report::InstallResult::GetInstance()->fields().reboot_decision);
  EXPECT_EQ(1, log_.CountLinesWith({"norestart: not asked, not restarting"}));
}

// Without the switch, or in the wizard, the box is shown as before.
TEST_F(UnattendedAnswersTest, BoxesShowWithoutTheSwitchOrInTheWizard) {
  struct Case {
    const char* what;
    const char* mode;
    int suppress;
  } const cases[] = {
      {"silent run without the switch", setup::kInstallModeSilent, 0},
      {"wizard with the switch", setup::kInstallModeNormal, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setup::SetupContext::SetString(setup::kInstallModeKey, c.mode);
    setup::SetupContext::SetInt(setup::kSuppressMsgBoxesKey, c.suppress);
    setup::SetupContext::SetString(setup::kIsValidPathKey, setup::kFalse);
    setup::SetupContext::SetWString(setup::kInvalidWordingKey, L"路径无效。");
    test::TaskThread runner([] { test::RunTask("CheckPathFailed"); });
    const std::vector<std::wstring> shown = [&runner] {
      std::vector<std::wstring> captions;
      test::WaitUntil([&] {
        HWND box = ::FindWindowW(L"#32770", L"OrvaneVela2013 安装向导");
        if (box && ::IsWindowVisible(box)) {
          captions.push_back(L"OrvaneVela2013 安装向导");
          ::PostMessageW(box, WM_COMMAND, IDOK, 0);
          return true;
        }
        return runner.finished();
      });
      return captions;
    }();
    runner.Join();
    EXPECT_EQ(1u, shown.size()) << "the box was not shown";
  }
  EXPECT_EQ(0, log_.CountLinesWith({"answer taken"}));
}

}  // namespace
}  // namespace pre_install
