/*
 * Tests DeployRun from the command line through to Finish: what it stores in the setup context,
 * what it logs, and the exit code and summary file it ends with. Each test builds a command line
 * with Line and calls ApplyLogSwitch, ApplyToRun or Finish in the order start-up uses. It then
 * reads the context back through the typed helpers and counts matching log lines with
 * ScopedLogCapture.
 */
#include "deploy/deploy_run.h"

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace deploy {
namespace {

// Splits with PathSwitchNames so that an unquoted path value with blanks, like the install folders
// below, arrives as one value.
base::CommandLine Line(const std::wstring& text) {
  return base::CommandLine(
      base::CommandLine::SplitWindowsCommandLine(text, PathSwitchNames()));
}

// Starts at -1, the value the tests expect for a key ApplyToRun did not store, as opposed to the 1
// it stores for a given flag.
int IntProperty(const char* key) {
  int32_t value = -1;
  setup::SetupContext::GetInt(key, &value);
  return value;
}

std::wstring WideProperty(const char* key) {
  std::wstring value;
  setup::SetupContext::GetWString(key, &value);
  return value;
}

// /suppressmsgboxes and /dir= are stored only because ApplyToRun gets silent=true, and the folder,
// with blanks and non-ASCII characters, must arrive whole and be logged once.
TEST(DeployRunTest, SilentRunStoresWhatTheStepsRead) {
  base::AtExitManager exit_manager;
  test::ScopedLogCapture log;
  const DeployRun run(Line(
      L"setup.exe /s /norestart /suppressmsgboxes /log=C:\\l\\s.log /dir=C:\\部署 测试\\Vela 2013"));
  run.ApplyLogSwitch();
  EXPECT_EQ(L"C:\\l\\s.log", WideProperty(setup::kLogFileKey));
  run.ApplyToRun(/*silent=*/true);
  EXPECT_EQ(1, IntProperty(setup::kNoRestartKey));
  EXPECT_EQ(1, IntProperty(setup::kSuppressMsgBoxesKey));
  EXPECT_EQ(L"C:\\部署 测试\\Vela 2013", WideProperty(setup::kInstallPathKey));
  EXPECT_EQ(1, log.CountLinesWith({"install folder from the command line: C:\\部署 测试\\Vela 2013"}));
}

// The wizard asks for the folder and answers its own boxes.
TEST(DeployRunTest, InteractiveRunIgnoresDirAndSuppress) {
  base::AtExitManager exit_manager;
  test::ScopedLogCapture log;
  const DeployRun run(Line(L"setup.exe /norestart /suppressmsgboxes /dir=C:\\x"));
  run.ApplyToRun(/*silent=*/false);
  EXPECT_EQ(1, IntProperty(setup::kNoRestartKey));
  EXPECT_EQ(-1, IntProperty(setup::kSuppressMsgBoxesKey));
  std::wstring install_path;
  // GetWString reports false, so the folder key was never written, not merely written empty.
  EXPECT_FALSE(setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path));
  EXPECT_EQ(1, log.CountLinesWith({"suppressmsgboxes applies to silent runs only"}));
  EXPECT_EQ(1, log.CountLinesWith({"dir= applies to silent runs only"}));
}

TEST(DeployRunTest, WithoutSwitchesNothingIsStored) {
  base::AtExitManager exit_manager;
  test::ScopedLogCapture log;
  // /s alone is not a deployment switch, so both Apply calls must store nothing and write no log
  // line.
  const DeployRun run(Line(L"setup.exe /s"));
  run.ApplyLogSwitch();
  run.ApplyToRun(/*silent=*/true);
  EXPECT_EQ(-1, IntProperty(setup::kNoRestartKey));
  EXPECT_EQ(-1, IntProperty(setup::kSuppressMsgBoxesKey));
  EXPECT_TRUE(WideProperty(setup::kInstallPathKey).empty());
  EXPECT_TRUE(WideProperty(setup::kLogFileKey).empty());
  EXPECT_TRUE(log.lines().empty());
}

// The end of a completed run that left files for the restart: the summary
// goes to a folder made for it, the exit code follows the style.
TEST(DeployRunTest, FinishWritesTheSummaryAndMapsTheExitCode) {
  // The summary goes into a subfolder the test never creates, with blanks and non-ASCII characters
  // in its name, so Finish has to create it before the file can be read back.
  test::ScopedTempDir temp;
  const std::wstring summary_file = base::JoinPath(temp.path(), L"结果 文件夹\\run.json");
  struct Case {
    const wchar_t* exit_codes;
    int exit_code;
  } const cases[] = {{L"", 0}, {L" /exitcodes=msi", 3010}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "switch:" << base::WideToUTF8(c.exit_codes));
    base::AtExitManager exit_manager;
    test::ScopedLogCapture log;
    const DeployRun run(
        Line(std::wstring(L"setup.exe /s /result=") + summary_file + c.exit_codes));
    data_report::InstallResult::GetInstance()->SetResultPair(1, 0);
    setup::SetupContext::SetString(setup::kNeedRestartKey, setup::kTrue);
    setup::SetupContext::SetWString(setup::kInstallPathKey, L"C:\\部署 测试\\Vela 2013");
    setup::SetupContext::SetWString(setup::kLogFileKey, L"C:\\logs\\setup.log");

    EXPECT_EQ(c.exit_code, run.Finish(0));
    std::string json;
    ASSERT_TRUE(base::ReadFileToString(summary_file, &json));
    for (const std::string& part :
         {std::string("\"outcome\": \"completed_restart_needed\""),
          "\"exit_code\": " + std::to_string(c.exit_code) + ",",
          std::string("\"version\": \"52.32.0.7246.0\""),
          std::string("\"install_folder\": \"C:\\\\部署 测试\\\\Vela 2013\""),
          std::string("\"restart_needed\": true"),
          std::string("\"log_file\": \"C:\\\\logs\\\\setup.log\""),
          std::string("\"result\": {\"category\": 1, \"detail\": 0}")}) {
      EXPECT_NE(std::string::npos, json.find(part)) << part << " in " << json;
    }
    EXPECT_EQ(1, log.CountLinesWith({"run outcome: completed_restart_needed, exit code " +
                                     std::to_string(c.exit_code)}));
  }
}

// A summary that cannot be written is logged; the run's code stays.
TEST(DeployRunTest, UnwritableSummaryIsLogged) {
  test::ScopedTempDir temp;
  // A regular file stands where the summary's folder would be, so writing r.json beneath it fails.
  const std::wstring blocker = base::JoinPath(temp.path(), L"file");
  ASSERT_TRUE(base::WriteStringToFile(blocker, "x"));
  base::AtExitManager exit_manager;
  test::ScopedLogCapture log;
  const DeployRun run(
      Line(L"setup.exe /s /exitcodes=msi /result=" + base::JoinPath(blocker, L"r.json")));
  // DecideRunOutcome checks SetupAlreadyRunning before the cancel result, so this run becomes
  // another_setup_running with 1618, not a cancel.
  setup::SetupContext::SetString(setup::kSetupAlreadyRunningKey, setup::kTrue);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
  EXPECT_EQ(1618, run.Finish(0));
  EXPECT_EQ(1, log.CountLinesWith({"result summary: cannot"}));
  EXPECT_EQ(1, log.CountLinesWith({"run outcome: another_setup_running, exit code 1618"}));
}

}  // namespace
}  // namespace deploy
