#include "tools/flow_checker/flow_simulator.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"
#include "tools/flow_checker/flow_graph.h"
#include "tools/flow_checker/scenario.h"

namespace flow_checker {
namespace {

constexpr int kMaxRuns = 1000;

struct Simulated {
  SimulationResult result;
  std::string trace;
  std::set<std::string> started;
};

Simulated Simulate(FlowGraph* graph, const Scenario& scenario, int max_runs = kMaxRuns) {
  std::ostringstream trace;
  Simulated run{flow_checker::Simulate(graph, scenario, max_runs, trace), trace.str(), {}};
  std::istringstream lines(run.trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("start "))
      run.started.insert(line.substr(6, line.find(" (") - 6));
  }
  return run;
}

std::unique_ptr<FlowGraph> Parse(const std::string& xml) {
  std::string error;
  std::unique_ptr<FlowGraph> graph = FlowGraph::Parse(xml, &error);
  EXPECT_TRUE(graph) << error;
  return graph;
}

// Every scenario, the exit it must reach ("" for none), and objects that
// tell its route apart from the others: ones that must run and ones that
// must not; and pairs of objects where the first must have finished before
// the second runs, whatever the slow tasks of the scenario.
struct ScenarioCase {
  const char* file;
  const char* exit;
  std::vector<std::string> runs;
  std::vector<std::string> does_not_run;
  std::vector<std::pair<std::string, std::string>> finished_before = {};
};

// What must be over before the uninstall record is saved, and before the
// temp folders the companion installers start from are cleared.
const std::vector<std::pair<std::string, std::string>> kSideTasksFirst = {
    {"CreateShortcut", "UploadInstallResult_Success"},
    {"CopyDuplicateFile", "UploadInstallResult_Success"},
    {"WriteSetupConfigure", "UploadInstallResult_Success"},
    {"InstallSSO", "ClearTempDir_CheckReboot"},
    {"InstallKB2412687", "ClearTempDir_CheckReboot"},
};

// The wizard's first window comes before the verdict on the setup's own
// signature; nothing that reads the payload or changes the machine (closing
// clients, the temp folders, the system checks) starts before it.
const std::vector<std::pair<std::string, std::string>> kWindowThenVerdict = {
    {"ShowDialogCheckSystem", "CheckSetupTrusted"},
    {"CheckSetupTrusted", "CheckLumoRunning"},
    {"CheckSetupTrusted", "InitTempDir"},
    {"CheckSetupTrusted", "CheckSystem"},
    {"CheckSetupTrusted", "CheckCurrentVersion"},
};

const ScenarioCase kScenarios[] = {
    {"silent_success.txt", "Exit_NotNeedReboot",
     {"ExtractFiles_None", "CheckExtractComponentResult_Selector", "InstallCompleted"},
     {"DeleteFiles", "ExecuteReboot", "InstallFailed"}},
    {"silent_success_slow_side_tasks.txt", "Exit_NotNeedReboot",
     {"InstallCompleted"}, {"InstallFailed"}, kSideTasksFirst},
    {"silent_upgrade.txt", "Exit_NotNeedReboot",
     {"DeleteFiles", "UninstallUploadResult", "ClearInstallDir_NewSetup", "ExtractFiles"},
     {"ExtractFiles_None"}},
    {"silent_reboot.txt", "Exit", {"ExecuteReboot"}, {"Exit_NotNeedReboot"}},
    {"silent_untrusted.txt", "Exit_FailedToCheckTrusted", {}, {"CheckRunningMutex"}},
    {"silent_cancel_running_mutex.txt", "Exit", {"ClearTempDir_CheckCancel"},
     {"CheckSystemVersion", "UploadInstallResult_Cancel"}},
    {"silent_cancel_system_version.txt", "Exit", {"UploadInstallResult_Cancel"},
     {"CheckLumoRunning"}},
    {"silent_cancel_lumo_running.txt", "Exit", {"UploadInstallResult_Cancel"},
     {"CheckCurrentVersion"}},
    {"silent_cancel_current_version.txt", "Exit", {"UploadInstallResult_Cancel"},
     {"ExtractComponent"}},
    {"silent_cancel_before_install.txt", "Exit",
     {"CheckLumoRunningBeforeInstall", "UploadInstallResult_Cancel"},
     {"KillOrvaneProcess"}},
    {"silent_component_extraction_failed.txt", "Exit",
     {"CheckExtractComponentResult", "InstallFailed", "UploadInstallResult_Fail"},
     {"CheckPath"}},
    {"silent_file_extraction_failed.txt", "Exit",
     {"CheckExtractFilesResult", "InstallFailed", "UploadInstallResult_Fail"},
     {"ExtractFiles_Success_Selector"}},
    {"silent_invalid_path.txt", "Exit",
     {"CheckPathFailed", "UploadInstallResult_Fail", "ClearTempDir_WithoutCheckReboot"},
     {"UninstallTask"}},
    {"interactive_success.txt", "Exit_NotNeedReboot",
     {"CloseDialogCheckSystem", "ShowInstallProgressDialog", "ShowCompletedDialog",
      "ShowNewFeature", "ExtractFiles_None"},
     {"CheckPathFailed", "LicenseDialog_CancleInstall", "DeleteFiles",
      "CloseDialogCheckSystem_Cancel"},
     kWindowThenVerdict},
    {"interactive_success_slow_side_tasks.txt", "Exit_NotNeedReboot",
     {"ShowCompletedDialog"}, {"InstallFailed"}, kSideTasksFirst},
    {"interactive_upgrade.txt", "Exit_NotNeedReboot",
     {"DeleteFiles", "UninstallUploadResult", "ExtractFiles"}, {"ExtractFiles_None"}},
    {"interactive_reboot.txt", "Exit", {"ExecuteReboot"}, {"Exit_NotNeedReboot"}},
    {"interactive_untrusted.txt", "Exit_FailedToCheckTrusted",
     {"CheckRunningMutex", "CheckSystemVersion", "ShowDialogCheckSystem"},
     {"CheckLumoRunning", "InitTempDir", "CheckSystem", "CheckCurrentVersion",
      "UploadInstallResult_Other"}},
    {"interactive_cancel_running_mutex.txt", "Exit", {"ClearTempDir_CheckCancel"},
     {"CheckSystemVersion", "UploadInstallResult_Other"}},
    {"interactive_cancel_system_version.txt", "Exit", {"CheckResultCancelExit"},
     {"CreateDialogCheckSystem", "CheckSetupTrusted", "CheckLumoRunning"}},
    // The first window is up when the user keeps the client running: it is
    // closed on the way out.
    {"interactive_cancel_lumo_running.txt", "Exit",
     {"CloseDialogCheckSystem_Cancel", "CheckResultCancelExit"},
     {"InitTempDir", "CheckSystem", "CheckCurrentVersion", "CloseDialogCheckSystem"}},
    // The temp folders InitTempDir makes are gone at the end of the run.
    {"interactive_cancel_current_version.txt", "Exit", {"CheckResultCancelExit"},
     {"CloseDialogCheckSystem"}, {{"InitTempDir", "ClearTempDir_WithoutCheckReboot"}}},
    {"interactive_cancel_before_install.txt", "Exit",
     {"InstallFailed_CheckCancel", "FailedExitFlowStart"}, {"KillOrvaneProcess"}},
    {"interactive_component_extraction_failed.txt", "Exit",
     {"CheckExtractComponentResult", "InstallFailed", "FailedExitFlowStart"},
     {"WaitLumoExit"}},
    {"interactive_file_extraction_failed.txt", "Exit",
     {"CheckExtractFilesResult", "InstallFailed"}, {"ExtractFiles_Success_Selector"}},
    {"interactive_licence_cancel_exit.txt", "Exit",
     {"LicenseDialog_CancleInstall", "DialogUserCancelExit"},
     {"ShowSelectInstallDirDialog_Next"}},
    {"interactive_licence_cancel_again.txt", "Exit_NotNeedReboot",
     {"LicenseDialog_CancleInstall", "ShowLicenseDialog_Again"},
     {"DialogUserCancelExit"}},
    {"interactive_folder_cancel_exit.txt", "Exit",
     {"SelectInstallDirDialog_CancleInstall", "DialogUserCancelExit"}, {"CheckPath"}},
    {"interactive_licence_cancel_while_extracting.txt", "Exit",
     {"LicenseDialog_CancleInstall", "DialogUserCancelExit"},
     {"ShowSelectInstallDirDialog_Next"},
     {{"ExtractComponent", "ClearTempDir_WithoutCheckReboot"}}},
    {"interactive_folder_cancel_while_extracting.txt", "Exit",
     {"SelectInstallDirDialog_CancleInstall", "DialogUserCancelExit"}, {"CheckPath"},
     {{"ExtractComponent", "ClearTempDir_WithoutCheckReboot"}}},
    {"interactive_folder_cancel_again.txt", "Exit_NotNeedReboot",
     {"SelectInstallDirDialog_CancleInstall", "ShowSelectInstallDirDialog_Again"},
     {"DialogUserCancelExit"}},
    {"interactive_cancel_again_then_exit.txt", "Exit",
     {"ShowLicenseDialog_Again", "DialogUserCancelExit"},
     {"ShowSelectInstallDirDialog_Next"}},
    {"interactive_previous_next.txt", "Exit_NotNeedReboot",
     {"ShowLicenseDialog_Previous"}, {"CheckPathFailed"}},
    {"interactive_invalid_path.txt", "Exit_NotNeedReboot",
     {"CheckPathFailed", "ShowSelectInstallDirDialog_Again"}, {"DialogUserCancelExit"}},
    // The licence page's Previous button leads nowhere: the run is stuck.
    {"interactive_licence_previous.txt", "",
     {"ShowLicenseDialog"}, {"ShowSelectInstallDirDialog_Next", "LicenseDialog_CancleInstall"}},
};

std::string ScenarioDir() { return "tools/flow_checker/scenarios/"; }

TEST(FlowSimulatorTest, EveryScenarioReachesItsExitByItsRoute) {
  for (const ScenarioCase& c : kScenarios) {
    SCOPED_TRACE(c.file);
    const std::string name = c.file;
    const std::string document =
        name.starts_with("silent_") ? "silent_flow.xml" : "interactive_flow.xml";
    std::string error;
    std::unique_ptr<FlowGraph> graph = FlowGraph::ReadFile(
        test::SourcePath("resources/flows/" + document), &error);
    ASSERT_TRUE(graph) << error;
    Scenario scenario;
    ASSERT_TRUE(scenario.ReadFile(test::SourcePath(ScenarioDir() + name), &error))
        << error;
    ASSERT_EQ("", FirstUnknownTarget(scenario, *graph));

    const Simulated run = Simulate(graph.get(), scenario);
    EXPECT_EQ(c.exit, run.result.exit_node) << run.trace;
    EXPECT_EQ(*c.exit ? SimulationResult::kExit : SimulationResult::kNoExit,
              run.result.outcome);
    for (const std::string& node : c.runs)
      EXPECT_TRUE(run.started.contains(node)) << node << " did not run";
    for (const std::string& node : c.does_not_run)
      EXPECT_FALSE(run.started.contains(node)) << node << " ran";
    // Each ordering holds even when its first task is the slowest of all.
    for (const auto& [first, then] : c.finished_before) {
      SCOPED_TRACE(first + " slowest");
      std::unique_ptr<FlowGraph> fresh = FlowGraph::ReadFile(
          test::SourcePath("resources/flows/" + document), &error);
      ASSERT_TRUE(fresh) << error;
      Scenario slowest = scenario;
      slowest.AddSlow(first);
      const Simulated ordered = Simulate(fresh.get(), slowest);
      const std::vector<std::string>& ran = ordered.result.ran;
      const auto then_at = std::ranges::find(ran, then);
      ASSERT_NE(ran.end(), then_at) << then << " did not run" << ordered.trace;
      EXPECT_LT(std::ranges::find(ran, first), then_at)
          << first << " had not finished when " << then << " ran\n" << ordered.trace;
    }
  }
}

TEST(FlowSimulatorTest, TheTableCoversEveryScenarioFile) {
  std::set<std::string> listed;
  for (const ScenarioCase& c : kScenarios) listed.insert(c.file);
  std::set<std::string> on_disk;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(test::SourcePath(ScenarioDir())))) {
    on_disk.insert(entry.path().filename().string());
  }
  EXPECT_EQ(on_disk, listed);
}

// A silent run started with /suppressmsgboxes (or /norestart): every step
// that shows a box takes its unattended answer (what the Wine test of those
// steps shows each one writing): the running client is closed, an unusable
// folder's message is only logged, the restart is declined. Every
// combination of what the machine and the checks can decide then still
// reaches an exit, and none restarts the computer.
TEST(FlowSimulatorTest, SilentFlowWithUnattendedAnswersEndsOnEveryRoute) {
  const std::vector<std::string> answers = {
      "CheckLumoRunning.CheckResult=ResultOK",
      "CheckPathFailed.ChangeState=Again",
      "CheckNeedReboot.Reboot=false",
  };
  // What is not the user's to answer: the machine's state and the checks'
  // own findings, each with every value it can take.
  const std::vector<std::vector<std::string>> decided = {
      {"CheckSetupTrusted.CheckResult=ResultOK",
       "CheckSetupTrusted.CheckResult=ResultFailedToCheckTrusted"},
      {"CheckRunningMutex.CheckResult=ResultOK", "CheckRunningMutex.CheckResult=ResultCancel"},
      {"CheckSystemVersion.CheckResult=ResultOK", "CheckSystemVersion.CheckResult=ResultCancel"},
      // A newer version installed is answered "no": cancelled.
      {"CheckCurrentVersion.CheckResult=ResultOK",
       "CheckCurrentVersion.CheckResult=ResultCancel"},
      {"CheckSystem.PreviousInstallType=None", "CheckSystem.PreviousInstallType=NewSetup"},
      {"ExtractComponent.ComponentExtractResult=ResultOK",
       "ExtractComponent.ComponentExtractResult=ResultFailed"},
      {"CheckPath.IsValidPath=true", "CheckPath.IsValidPath=false"},
      // A client still running before the install is answered "cancel".
      {"CheckLumoRunningBeforeInstall.CheckResult=ResultOK",
       "CheckLumoRunningBeforeInstall.CheckResult=ResultCancel"},
      {"ExtractFiles.ExtractFilesResult=ResultSuccess",
       "ExtractFiles.ExtractFilesResult=ResultFailed"},
  };
  std::set<std::string> exits;
  for (unsigned route = 0; route < (1u << decided.size()); ++route) {
    std::vector<std::string> writes = answers;
    for (size_t i = 0; i < decided.size(); ++i)
      writes.push_back(decided[i][(route >> i) & 1]);
    SCOPED_TRACE(testing::Message() << "route " << route);
    std::string error;
    std::unique_ptr<FlowGraph> graph =
        FlowGraph::ReadFile(test::SourcePath("resources/flows/silent_flow.xml"), &error);
    ASSERT_TRUE(graph) << error;
    Scenario scenario;
    for (const std::string& write : writes) ASSERT_TRUE(scenario.AddWrite(write, &error));
    ASSERT_EQ("", FirstUnknownTarget(scenario, *graph));
    const Simulated run = Simulate(graph.get(), scenario);
    ASSERT_EQ(SimulationResult::kExit, run.result.outcome) << run.trace;
    EXPECT_FALSE(run.started.contains("ExecuteReboot")) << run.trace;
    exits.insert(run.result.exit_node);
  }
  EXPECT_EQ((std::set<std::string>{"Exit", "Exit_NotNeedReboot", "Exit_FailedToCheckTrusted"}),
            exits);
}

// Page is one class with two objects; each object's run writes "S".
constexpr char kTwoPages[] = R"(<Tasks start="A">
  <Task name="A" class="SelectTask"><RuntimeObject name="A"><Out object="P1"/></RuntimeObject></Task>
  <Task name="Page" class="ChangeDialog">
    <RuntimeObject name="P1"><Out object="P2"/></RuntimeObject>
    <RuntimeObject name="P2"><In condition="S=go"/><Out object="Done"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit">
    <RuntimeObject name="Done"><In condition="S=stop"/></RuntimeObject>
  </Task>
</Tasks>)";

TEST(FlowSimulatorTest, AClassSequenceRunsAcrossItsObjectsAndANodeWriteWins) {
  struct Case {
    std::vector<std::string> writes;
    const char* exit;
  } const cases[] = {
      {{"ChangeDialog.S=go|stop"}, "Done"},
      {{"ChangeDialog.S=go"}, ""},  // The last value repeats.
      {{"ChangeDialog.S=go|stop", "P2.S=go"}, ""},
      {{"ChangeDialog.S=stop", "P1.S=go"}, "Done"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writes.back());
    std::unique_ptr<FlowGraph> graph = Parse(kTwoPages);
    ASSERT_TRUE(graph);
    Scenario scenario;
    std::string error;
    for (const std::string& write : c.writes) ASSERT_TRUE(scenario.AddWrite(write, &error));
    EXPECT_EQ(c.exit, Simulate(graph.get(), scenario).result.exit_node);
  }
}

TEST(FlowSimulatorTest, AnUnknownClassNeverRunsAndNeverTriggersItsSuccessors) {
  std::unique_ptr<FlowGraph> graph = Parse(R"(<Tasks start="A">
  <Task name="A" class="SelectTask"><RuntimeObject name="A"><Out object="U"/></RuntimeObject></Task>
  <Task name="U" class="NoSuchClass"><RuntimeObject name="U"><Out object="Done"/></RuntimeObject></Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done"/></Task>
</Tasks>)");
  ASSERT_TRUE(graph);
  const Simulated run = Simulate(graph.get(), Scenario());
  EXPECT_EQ(SimulationResult::kNoExit, run.result.outcome);
  EXPECT_FALSE(run.started.contains("U"));
  EXPECT_NE(std::string::npos, run.trace.find("skip U: class \"NoSuchClass\""));
}

TEST(FlowSimulatorTest, ANodeWaitingToRunIsNotStartedTwice) {
  // A starts B and C; B's completion triggers C again before C has run.
  std::unique_ptr<FlowGraph> graph = Parse(R"(<Tasks start="A">
  <Task name="S" class="SelectTask">
    <RuntimeObject name="A"><Out object="B;C"/></RuntimeObject>
    <RuntimeObject name="B"><Out object="C"/></RuntimeObject>
    <RuntimeObject name="C"><Out object="Done"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done"/></Task>
</Tasks>)");
  ASSERT_TRUE(graph);
  const Simulated run = Simulate(graph.get(), Scenario());
  EXPECT_EQ("Done", run.result.exit_node);
  EXPECT_NE(std::string::npos, run.trace.find("skip C: still running"));
  EXPECT_EQ(run.trace.find("start C"), run.trace.rfind("start C"));
}

// A starts S1, S2 and B; B leads to the exit unless it waits for S1.
TEST(FlowSimulatorTest, ASlowTaskRunsOnlyWhenNothingFasterCan) {
  const auto flow = [](const char* exit_in) {
    return std::string(R"(<Tasks start="A">
  <Task name="S" class="SelectTask">
    <RuntimeObject name="A"><Out object="S1;S2;B"/></RuntimeObject>
    <RuntimeObject name="S1"><Out object="Done"/></RuntimeObject>
    <RuntimeObject name="S2"/>
    <RuntimeObject name="B"><Out object="Done"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done">)") +
           exit_in + "</RuntimeObject></Task>\n</Tasks>";
  };
  struct Case {
    const char* exit_in;
    std::vector<std::string> slow;
    std::vector<std::string> ran;
  } const cases[] = {
      {"", {}, {"A", "S1", "S2", "B", "Done"}},
      // The exit ends the run while the slow tasks still work.
      {"", {"S1", "S2"}, {"A", "B", "Done"}},
      // Made to wait for S1, the exit comes after it; the slower S2 never
      // finishes.
      {R"(<In object="S1;B"/>)", {"S1", "S2"}, {"A", "B", "S1", "Done"}},
      {R"(<In object="S1;B"/>)", {"S2", "S1"}, {"A", "B", "S2", "S1", "Done"}},
      // A class makes every object of it slow: the exit, which is not, runs
      // as soon as it is started.
      {"", {"SelectTask"}, {"A", "S1", "Done"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.exit_in << " slow " << c.slow.size());
    std::unique_ptr<FlowGraph> graph = Parse(flow(c.exit_in));
    ASSERT_TRUE(graph);
    Scenario scenario;
    for (const std::string& target : c.slow) scenario.AddSlow(target);
    const Simulated run = Simulate(graph.get(), scenario);
    EXPECT_EQ("Done", run.result.exit_node) << run.trace;
    EXPECT_EQ(c.ran, run.result.ran) << run.trace;
  }
}

TEST(FlowSimulatorTest, ALoopStopsAtTheStepLimit) {
  std::unique_ptr<FlowGraph> graph = Parse(R"(<Tasks start="A">
  <Task name="S" class="SelectTask">
    <RuntimeObject name="A"><Out object="B"/></RuntimeObject>
    <RuntimeObject name="B"><Out object="A;Done"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done"><In condition="K=v"/></RuntimeObject></Task>
</Tasks>)");
  ASSERT_TRUE(graph);
  const Simulated run = Simulate(graph.get(), Scenario(), 10);
  EXPECT_EQ(SimulationResult::kStepLimit, run.result.outcome);
  EXPECT_NE(std::string::npos, run.trace.find("step limit of 10 runs reached"));
}

}  // namespace
}  // namespace flow_checker
