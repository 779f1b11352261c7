#include "tools/flow_checker/flow_checker_cli.h"

#include <sstream>
#include <string>
#include <vector>

#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"

namespace flow_checker {
namespace {

std::string Source(const std::string& relative) {
  return base::WideToUTF8(test::SourcePath(relative));
}

TEST(FlowCheckerCliTest, ExitCodesAndWhatTheyPrint) {
  const std::string interactive = Source("resources/flows/interactive_flow.xml");
  const std::string silent = Source("resources/flows/silent_flow.xml");
  const std::string scenarios = "tools/flow_checker/scenarios/";
  struct Case {
    std::vector<std::string> args;
    int code;
    // Expected in standard output, or in standard error for code 2.
    const char* text;
  } const cases[] = {
      {{"check", interactive}, kExitOk, "73 runtime objects, 0 errors, 13 notes"},
      {{"check", silent}, kExitProblems,
       "error: unreachable: CheckDisableLumoProtectResult: "},
      {{"dot", silent}, kExitOk, "digraph \"SetupTask\" {"},
      {{"simulate", silent, "--scenario", Source(scenarios + "silent_success.txt")},
       kExitOk, "\nexit Exit_NotNeedReboot\n"},
      {{"simulate", silent, "--scenario", Source(scenarios + "silent_success.txt"),
        "--write", "CheckSystemVersion.CheckResult=ResultCancel"},
       kExitOk, "start UploadInstallResult_Cancel (UploadInstallResult)\n"},
      {{"simulate", interactive, "--scenario",
        Source(scenarios + "interactive_licence_previous.txt")},
       kExitProblems, "\nno exit reached\n"},
      {{"simulate", interactive, "--scenario", Source(scenarios + "interactive_success.txt"),
        "--write", "CheckPath.IsValidPath=false", "--max-steps", "300"},
       kExitProblems, "step limit of 300 runs reached"},
      {{}, kExitUsage, "a command and a flow document are needed"},
      {{"draw", silent}, kExitUsage, "unknown command \"draw\""},
      {{"check", silent, "-o", "x"}, kExitUsage, "unexpected argument \"-o\""},
      {{"simulate", silent, "--max-steps", "0"}, kExitUsage, "positive number"},
      {{"simulate", silent, "--scenario"}, kExitUsage, "--scenario needs a value"},
      {{"check", Source("no/such/flow.xml")}, kExitUsage, "cannot read the file"},
      {{"simulate", silent, "--write", "CheckSytem.PreviousInstallType=None"},
       kExitUsage, "names CheckSytem, which is neither"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " " + std::to_string(c.args.size()));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(c.code, RunFlowChecker(c.args, out, err));
    const std::string& shown = c.code == kExitUsage ? err.str() : out.str();
    EXPECT_NE(std::string::npos, shown.find(c.text)) << shown;
  }
}

}  // namespace
}  // namespace flow_checker
