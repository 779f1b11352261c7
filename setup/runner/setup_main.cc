#include "setup/runner/setup_main.h"

#include <memory>
#include <utility>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/dll_search_win.h"
#include "deploy/deploy_run.h"
#include "deploy/switch_table.h"
#include "setup/runner/run_rollback_win.h"
#include "setup/runner/setup_main_runner.h"
#include "setup/setup_logging.h"
#include "setup/setup_paths.h"
#include "setup/setup_switches.h"

namespace setup {
namespace {

int RunFlow(const base::CommandLine& command_line,
            ReadXmlResourceFunction read_xml_resource) {
  MainFunctionParams parameters;
  parameters.command_line = &command_line;
  parameters.read_xml_resource = std::move(read_xml_resource);

  std::unique_ptr<SetupMainRunner> runner = SetupMainRunner::Create();
  int exit_code = runner->Initialize(parameters);
  if (exit_code < 0) {
    exit_code = runner->Run();
    runner->Shutdown();
  }
  runner.reset();
  // Every way the flow ends that did not pass InstallCompleted undoes the
  // run here, once no step is running any more.
  RollBackUnlessCompleted();
  return exit_code;
}

}  // namespace

int SetupMain(ReadXmlResourceFunction read_xml_resource) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init(deploy::PathSwitchNames());
    const base::CommandLine& command_line = *base::CommandLine::ForCurrentProcess();
    const deploy::DeployRun deploy_run(command_line);
    const bool silent = command_line.HasSwitch(kSilentSwitch);
    if (deploy_run.switches().show_help) {
      deploy::ShowSwitchTable(!(silent && deploy_run.switches().suppress_msg_boxes));
    } else {
      InitSetupPaths();
      deploy_run.ApplyLogSwitch();
      InitSetupLogging();
      // The shipped setup's entry point has restricted the search already;
      // this says how it stands (and restricts it in the test builds).
      base::RestrictDllSearchAndLog();
      // The signature check hashes the whole executable: it runs beside the
      // flow's first steps (through the wizard, once the first window is up),
      // and what an interrupted run left half done is put back once it has
      // passed, before the step that acts on it. Started by the RunOnce
      // entry, that is all there is to do (and waited for at once).
      const std::unique_ptr<OwnSignatureCheck> signature_check =
          StartOwnSignatureCheck(!silent);
      if (!StartedOnlyToPlayBack(signature_check.get())) {
        deploy_run.ApplyToRun(silent);
        exit_code = deploy_run.Finish(RunFlow(command_line, std::move(read_xml_resource)));
      }
    }
  }
  base::CommandLine::Reset();
  return exit_code;
}

}  // namespace setup
