#include "setup/runner/run_rollback_win.h"

#include "base/command_line.h"
#include "base/logging.h"
#include "removal/rollback_places_win.h"
#include "rollback/journal_win.h"
#include "rollback/run_once_win.h"
#include "uninstall_record/uninstall_xml_builder.h"

namespace setup {

bool RollBackInterruptedRunsFirst() {
  install::RollBackInterruptedRuns();
  if (!base::CommandLine::ForCurrentProcess()->HasSwitch(rollback::kResumeSwitch))
    return false;
  LOG(INFO) << "started to play back interrupted runs: done";
  return true;
}

void RollBackUnlessCompleted() {
  if (rollback::Journal::ForThisRun()->RollBack())
    install::UninstallXMLBuilder::GetInstance()->Discard();
}

}  // namespace setup
