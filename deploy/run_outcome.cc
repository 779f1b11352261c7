/*
 * Decides how a run ended from RunFacts and turns that outcome into the name the log and summary
 * use and into an exit code. DecideRunOutcome tests the facts in a fixed order, and the first rule
 * that matches wins. RunOutcomeName and MsiExitCode map each outcome one to one, and ExitCodeFor
 * uses the outcome only in the msi style.
 */
#include "deploy/run_outcome.h"

#include "setup/setup_context_keys.h"

namespace deploy {
namespace {

// The report's result categories (written by the tasks that decide them).
constexpr uint8_t kCompletedCategory = 1;
constexpr uint8_t kCancelledCategory = 2;
constexpr uint8_t kNotAdministratorCategory = 4;
constexpr uint8_t kSystemTooOldCategory = 5;
constexpr uint8_t kBrowserTooOldCategory = 7;

}  // namespace

RunOutcome DecideRunOutcome(const RunFacts& facts) {
  // Checked before the category, so a flow that stopped short fails even with category 1 recorded.
  if (facts.runner_exit_code != 0) return RunOutcome::kFailed;
  if (facts.result_category == kCompletedCategory) {
    return facts.restart_needed ? RunOutcome::kCompletedRestartNeeded
                                : RunOutcome::kCompleted;
  }
  // The signature and another-setup checks come before the category switch and the cancel check,
  // so a run that also left ResultCancel keeps the more specific outcome.
  if (facts.check_result == setup::kResultFailedToCheckTrusted)
    return RunOutcome::kSignatureRefused;
  if (facts.another_setup_running) return RunOutcome::kAnotherSetupRunning;
  switch (facts.result_category) {
    case kNotAdministratorCategory:
    case kSystemTooOldCategory:
    case kBrowserTooOldCategory:
      return RunOutcome::kUnsupportedSystem;
    case kCancelledCategory:
      return RunOutcome::kCancelled;
    default:
      break;
  }
  // A check that stops the run without recording why (another company's
  // application host left running, an unknown platform) cancels it.
  if (facts.check_result == setup::kResultCancel) return RunOutcome::kCancelled;
  // Reached, for example, by category 8 with ResultOK, or by no category at all with ResultOK.
  return RunOutcome::kFailed;
}

const char* RunOutcomeName(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kCompleted: return "completed";
    case RunOutcome::kCompletedRestartNeeded: return "completed_restart_needed";
    case RunOutcome::kCancelled: return "cancelled";
    case RunOutcome::kFailed: return "failed";
    case RunOutcome::kAnotherSetupRunning: return "another_setup_running";
    case RunOutcome::kUnsupportedSystem: return "unsupported_system";
    case RunOutcome::kSignatureRefused: return "signature_refused";
  }
  return "failed";
}

int MsiExitCode(RunOutcome outcome) {
  switch (outcome) {
    case RunOutcome::kCompleted: return kMsiSuccess;
    case RunOutcome::kCompletedRestartNeeded: return kMsiRestartRequired;
    case RunOutcome::kCancelled: return kMsiCancelled;
    case RunOutcome::kFailed: return kMsiFailed;
    case RunOutcome::kAnotherSetupRunning: return kMsiAnotherInstallRunning;
    case RunOutcome::kUnsupportedSystem: return kMsiPlatformUnsupported;
    case RunOutcome::kSignatureRefused: return kMsiPackageInvalid;
  }
  return kMsiFailed;
}

int ExitCodeFor(ExitCodeStyle style, RunOutcome outcome, int runner_exit_code) {
  return style == ExitCodeStyle::kMsi ? MsiExitCode(outcome) : runner_exit_code;
}

}  // namespace deploy
