/*
 * Turns the deployment switches read from the command line into SetupContext settings, and at the
 * end into the process exit code and an optional JSON summary file. The constructor parses the
 * switches once and records the start time. ApplyLogSwitch and ApplyToRun copy switch values into
 * context keys; the install folder and message-box switches take effect only in silent runs.
 * Finish gathers the report record and context keys into RunFacts, lets DecideRunOutcome and
 * ExitCodeFor choose the outcome and code, and writes the summary when a result file was named.
 */
#include "deploy/deploy_run.h"

#include <cstdint>
#include <string>

#include "base/command_line.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "deploy/run_outcome.h"
#include "deploy/run_summary.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/setup_version.h"

namespace deploy {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

std::string TextProperty(const char* key) {
  std::string value;
  setup::SetupContext::GetString(key, &value);
  return value;
}

std::wstring WideProperty(const char* key) {
  std::wstring value;
  setup::SetupContext::GetWString(key, &value);
  return value;
}

void WriteSummary(const std::wstring& path, const RunSummary& summary) {
  const std::wstring folder = base::DirName(path);
  uint32_t error = 0;
  // A bare file name has an empty folder, so nothing is created and the file goes to the current
  // directory.
  if (!folder.empty() && !base::CreateDirectoryAndParents(folder, &error)) {
    LOG(ERROR) << "result summary: cannot create " << Utf8(folder)
               << ", ErrorID = " << error;
    // A failed summary is only logged; the run's exit code does not depend on it.
    return;
  }
  if (!base::WriteStringToFile(path, RunSummaryJson(summary))) {
    LOG(ERROR) << "result summary: cannot write " << Utf8(path)
               << ", ErrorID = " << base::LastSystemError();
    return;
  }
  LOG(INFO) << "result summary written to " << Utf8(path);
}

}  // namespace

DeployRun::DeployRun(const base::CommandLine& command_line)
    : switches_(ReadDeploySwitches(command_line)),
      started_(std::chrono::steady_clock::now()) {}

void DeployRun::ApplyLogSwitch() const {
  // The key is written only when the switch was given, so otherwise the log file setting stays as
  // it was.
  if (!switches_.log_file.empty())
    setup::SetupContext::SetWString(setup::kLogFileKey, switches_.log_file);
}

void DeployRun::ApplyToRun(bool silent) const {
  // Problems found while parsing the switches are logged as warnings here rather than ending the
  // run.
  for (const std::string& problem : switches_.problems) LOG(WARNING) << problem;
  if (switches_.exit_codes == ExitCodeStyle::kMsi)
    LOG(INFO) << "exit codes: msi";
  if (!switches_.result_file.empty())
    LOG(INFO) << "result summary goes to " << Utf8(switches_.result_file);
  if (switches_.no_restart) {
    LOG(INFO) << "norestart: the restart is never asked for nor started";
    setup::SetupContext::SetInt(setup::kNoRestartKey, 1);
  }
  if (switches_.suppress_msg_boxes) {
    // In an interactive run the boxes must still wait for the user, so the switch is ignored.
    if (silent) {
      LOG(INFO) << "suppressmsgboxes: no message box waits; each takes its "
                   "unattended answer";
      setup::SetupContext::SetInt(setup::kSuppressMsgBoxesKey, 1);
    } else {
      LOG(WARNING) << "suppressmsgboxes applies to silent runs only: ignored";
    }
  }
  if (!switches_.install_dir.empty()) {
    if (silent) {
      LOG(INFO) << "install folder from the command line: "
                << Utf8(switches_.install_dir);
      setup::SetupContext::SetWString(setup::kInstallPathKey, switches_.install_dir);
    } else {
      // In an interactive run the folder page stays in charge, so a folder given on the command
      // line is not stored.
      LOG(WARNING) << "dir= applies to silent runs only: ignored, the folder "
                      "page asks";
    }
  }
}

int DeployRun::Finish(int runner_exit_code) const {
  const data_report::InstallResult* result = data_report::InstallResult::GetInstance();
  RunFacts facts;
  facts.runner_exit_code = runner_exit_code;
  facts.result_category = result->result_category();
  facts.result_detail = result->result_detail();
  facts.check_result = TextProperty(setup::kCheckResultKey);
  // These context values are text, so they count as true only when they equal setup::kTrue.
  facts.another_setup_running = TextProperty(setup::kSetupAlreadyRunningKey) == setup::kTrue;
  facts.restart_needed = TextProperty(setup::kNeedRestartKey) == setup::kTrue;
  const RunOutcome outcome = DecideRunOutcome(facts);
  // The same outcome can map to different codes depending on the requested exit-code style, and
  // the runner's code is passed along as well.
  const int exit_code = ExitCodeFor(switches_.exit_codes, outcome, runner_exit_code);
  LOG(INFO) << "run outcome: " << RunOutcomeName(outcome) << ", exit code " << exit_code;

  if (!switches_.result_file.empty()) {
    RunSummary summary;
    summary.outcome = outcome;
    summary.exit_code = exit_code;
    summary.version = setup::kSetupVersion;
    summary.install_folder = WideProperty(setup::kInstallPathKey);
    summary.restart_needed = facts.restart_needed;
    // The duration uses the steady clock, so changes to the system clock during the run do not
    // affect it.
    summary.duration_ms = static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started_)
            .count());
    // Reads the log file back from the context, where ApplyLogSwitch or other steps may have
    // stored it.
    summary.log_file = WideProperty(setup::kLogFileKey);
    summary.result_category = facts.result_category;
    summary.result_detail = facts.result_detail;
    WriteSummary(switches_.result_file, summary);
  }
  return exit_code;
}

}  // namespace deploy
