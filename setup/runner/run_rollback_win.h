#ifndef SETUP_RUNNER_RUN_ROLLBACK_WIN_H_
#define SETUP_RUNNER_RUN_ROLLBACK_WIN_H_

#include <memory>

#include "setup/own_signature_check.h"

namespace setup {

// The two ends of the rollback journal that belong to the whole run
// rather than to a step (rollback/journal_win.h); main thread.

// At start, after logging: the run's check of the setup's own signature,
// started at once on its own thread in a silent run and left to the first
// step that needs it in a run through the wizard (|window_first|), whose
// first window is then painted before the check loads anything. Once the
// setup is found trusted, where the check ran, every journal an
// interrupted run left is played back (removal/rollback_places_win.h),
// before the verdict reaches the step that acts on it; an untrusted setup
// plays nothing back. The run holds the check until its end.
std::unique_ptr<OwnSignatureCheck> StartOwnSignatureCheck(bool window_first);

// True when this process was started by the RunOnce entry (switch
// "rollback"), which asks for nothing more than the playback: waits for
// |check| (and the playback after a pass); the flow is not run.
bool StartedOnlyToPlayBack(OwnSignatureCheck* check);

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
