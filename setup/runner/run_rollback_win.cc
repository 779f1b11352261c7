/*
 * Connects the setup's own-signature check to the playback of interrupted runs, and undoes this
 * run's journal at the end. StartOwnSignatureCheck gives the check the executable's path, the
 * trust verifier and the playback to run on a pass. StartedOnlyToPlayBack waits on that check when
 * the resume switch is present. RollBackUnlessCompleted runs once the flow and its steps have
 * stopped.
 */
#include "setup/runner/run_rollback_win.h"

#include <windows.h>

#include <string>

#include "base/command_line.h"
#include "base/executable_path_win.h"
#include "base/file_trust_win.h"
#include "base/logging.h"
#include "removal/rollback_places_win.h"
#include "rollback/journal_win.h"
#include "rollback/run_once_win.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace setup {
std::unique_ptr<OwnSignatureCheck> StartOwnSignatureCheck(bool window_first) {
  return std::make_unique<OwnSignatureCheck>(
      base::ExecutablePath(), &base::VerifyFileTrust,
      [] { install::RollBackInterruptedRuns(); },
      window_first ? OwnSignatureCheck::When::kWhenAsked : OwnSignatureCheck::When::kAtOnce);
}

bool StartedOnlyToPlayBack(OwnSignatureCheck* check) {
  if (!base::CommandLine::ForCurrentProcess()->HasSwitch(rollback::kResumeSwitch))
    return false;
  // Waiting is what lets the playback happen: the check plays interrupted runs back only on a
  // pass, so a refused signature returns here with nothing undone.
  if (check->Wait("the playback of interrupted runs") != ERROR_SUCCESS) {
    LOG(ERROR) << "started to play back interrupted runs: the setup's signature is not "
                  "trusted, nothing played back";
    return true;
  }
  LOG(INFO) << "started to play back interrupted runs: done";
  return true;
}

void RollBackUnlessCompleted() {
  if (rollback::Journal::ForThisRun()->RollBack())
    install::UninstallXMLBuilder::GetInstance()->Discard();
}

}  // namespace setup
