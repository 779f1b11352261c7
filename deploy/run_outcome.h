#ifndef DEPLOY_RUN_OUTCOME_H_
#define DEPLOY_RUN_OUTCOME_H_

#include <cstdint>
#include <string>

#include "deploy/deploy_switches.h"

namespace deploy {

// How a run of the setup ended, decided in one place (DecideRunOutcome)
// from what the run left in the result record and the setup context.
enum class RunOutcome {
  kCompleted,
  kCompletedRestartNeeded,  // installed; files are replaced at the restart
  kCancelled,               // the user (or an unattended answer) said no
  kFailed,
  kAnotherSetupRunning,
  kUnsupportedSystem,  // Windows version, administrator rights, browser
  kSignatureRefused,   // the setup file's own signature check failed
};

// What DecideRunOutcome reads.
struct RunFacts {
  // The default exit code the run ends with: 0 when its flow reached an
  // exit, another value when it never started or stopped short.
  int runner_exit_code = 0;
  // The report's result pair (category, detail).
  uint8_t result_category = 0;
  uint8_t result_detail = 0;
  std::string check_result;           // "CheckResult"
  bool another_setup_running = false;  // "SetupAlreadyRunning" = "true"
  bool restart_needed = false;         // "NeedRestart" = "true"
};

// In this order: a flow that did not reach an exit failed; category 1 is
// completed (with a restart needed when "NeedRestart" is "true"); a refused
// signature; another setup running; categories 4, 5 and 7 are an
// unsupported system; category 2, or a check that cancelled without
// recording a category, is cancelled; anything else failed.
RunOutcome DecideRunOutcome(const RunFacts& facts);

// The outcome as the log and the /result summary spell it
// ("completed_restart_needed").
const char* RunOutcomeName(RunOutcome outcome);

// The codes of /exitcodes=msi, those of the platform's installer service.
inline constexpr int kMsiSuccess = 0;
inline constexpr int kMsiRestartRequired = 3010;
inline constexpr int kMsiCancelled = 1602;
inline constexpr int kMsiFailed = 1603;
inline constexpr int kMsiUnknownProduct = 1605;
inline constexpr int kMsiAnotherInstallRunning = 1618;
inline constexpr int kMsiPackageInvalid = 1620;
inline constexpr int kMsiPlatformUnsupported = 1633;

// The /exitcodes=msi code of |outcome|.
int MsiExitCode(RunOutcome outcome);

// The process exit code: |runner_exit_code| unchanged in the default
// style, the outcome's code in the msi style.
int ExitCodeFor(ExitCodeStyle style, RunOutcome outcome, int runner_exit_code);

}  // namespace deploy

#endif  // DEPLOY_RUN_OUTCOME_H_
