/*
 * Tests the outcome table end to end. Each case gives the RunFacts that one way of ending leaves,
 * the outcome DecideRunOutcome must pick and the code the msi style must return. Every case also
 * checks that the default style passes the runner's code through unchanged. A second test keeps
 * the outcome names distinct so the log and summary can tell outcomes apart.
 */
#include "deploy/run_outcome.h"

#include <string>

#include "gtest/gtest.h"

namespace deploy {
namespace {

// What each way a run can end leaves behind, and what it becomes.
TEST(RunOutcomeTest, EveryEndHasItsOutcomeAndCodes) {
  // RunFacts is filled in field order: runner exit code, category, detail, check result, another
  // setup running, restart needed. The disk-full case asks for a restart yet fails, since only
  // category 1 completes, and the last case fails despite category 1 because its runner code is 2.
  struct Case {
    const char* what;
    RunFacts facts;
    RunOutcome outcome;
    int msi_code;
  } const cases[] = {
      {"installed", {0, 1, 0, "ResultOK", false, false}, RunOutcome::kCompleted, 0},
      {"installed, files wait for the restart", {0, 1, 0, "ResultOK", false, true},
       RunOutcome::kCompletedRestartNeeded, 3010},
      {"client prompt cancelled", {0, 2, 2, "ResultCancel", false, false},
       RunOutcome::kCancelled, 1602},
      {"newer version kept", {0, 2, 1, "ResultCancel", false, false},
       RunOutcome::kCancelled, 1602},
      {"client still running before the install", {0, 2, 11, "ResultCancel", false, false},
       RunOutcome::kCancelled, 1602},
      {"application host prompt cancelled (no category)", {0, 0, 0, "ResultCancel", false, false},
       RunOutcome::kCancelled, 1602},
      {"another setup running", {0, 0, 0, "ResultCancel", true, false},
       RunOutcome::kAnotherSetupRunning, 1618},
      {"not an administrator", {0, 4, 1, "ResultCancel", false, false},
       RunOutcome::kUnsupportedSystem, 1633},
      {"Windows too old", {0, 5, 1, "ResultCancel", false, false},
       RunOutcome::kUnsupportedSystem, 1633},
      {"browser too old", {0, 7, 1, "ResultCancel", false, false},
       RunOutcome::kUnsupportedSystem, 1633},
      {"signature refused", {0, 0, 0, "ResultFailedToCheckTrusted", false, false},
       RunOutcome::kSignatureRefused, 1620},
      {"unusable folder", {0, 0, 0, "ResultOK", false, false}, RunOutcome::kFailed, 1603},
      {"files not extracted (disk full)", {0, 9, 8, "ResultOK", false, true},
       RunOutcome::kFailed, 1603},
      {"components not extracted", {0, 8, 8, "ResultOK", false, false},
       RunOutcome::kFailed, 1603},
      {"flow never started", {2, 0, 0, "", false, false}, RunOutcome::kFailed, 1603},
      {"flow stopped after completing", {2, 1, 0, "ResultOK", false, false},
       RunOutcome::kFailed, 1603},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.outcome, DecideRunOutcome(c.facts));
    // The runner code matters only in the default style; in the msi style the outcome alone picks
    // the code.
    EXPECT_EQ(c.msi_code, ExitCodeFor(ExitCodeStyle::kMsi, c.outcome, c.facts.runner_exit_code));
    // Without /exitcodes=msi the run ends with the code it always had.
    EXPECT_EQ(c.facts.runner_exit_code,
              ExitCodeFor(ExitCodeStyle::kDefault, c.outcome, c.facts.runner_exit_code));
  }
}

TEST(RunOutcomeTest, NamesAreDistinct) {
  const RunOutcome all[] = {RunOutcome::kCompleted, RunOutcome::kCompletedRestartNeeded,
                            RunOutcome::kCancelled, RunOutcome::kFailed,
                            RunOutcome::kAnotherSetupRunning, RunOutcome::kUnsupportedSystem,
                            RunOutcome::kSignatureRefused};
  // Compares every ordered pair, so an outcome added to the enum must also be added to this list
  // to be checked.
  for (const RunOutcome a : all) {
    for (const RunOutcome b : all) {
      if (a != b) {
        EXPECT_NE(std::string(RunOutcomeName(a)), RunOutcomeName(b));
      }
    }
  }
  EXPECT_EQ(std::string("completed_restart_needed"),
            RunOutcomeName(RunOutcome::kCompletedRestartNeeded));
}

}  // namespace
}  // namespace deploy
