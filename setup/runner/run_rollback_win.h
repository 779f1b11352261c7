#ifndef SETUP_RUNNER_RUN_ROLLBACK_WIN_H_
#define SETUP_RUNNER_RUN_ROLLBACK_WIN_H_

namespace setup {

// The two ends of the rollback journal that belong to the whole run
// rather than to a step (rollback/journal_win.h); main thread.

// At start, after logging: plays back every journal an interrupted run
// left (removal/rollback_places_win.h). True when this process was started
// by the RunOnce entry (switch "rollback"), which asks for nothing more:
// the flow is not run.
bool RollBackInterruptedRunsFirst();

// After the flow has ended and its steps have stopped: a run that began
// its journal and did not commit it at InstallCompleted (a failed step, a
// cancel, a fatal check, a flow that stopped short of every exit) is
// played back here, each undo named in the log, and its uninstall record
// is dropped, so the previous version (or nothing, after a first
// installation) is left exactly as it was. A committed or never started
// journal does nothing.
void RollBackUnlessCompleted();

}  // namespace setup

#endif  // SETUP_RUNNER_RUN_ROLLBACK_WIN_H_
