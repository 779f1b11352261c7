#include "setup/runner/setup_main.h"

#include <memory>
#include <utility>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "setup/runner/run_rollback_win.h"
#include "setup/setup_logging.h"
#include "setup/runner/setup_main_runner.h"
#include "setup/setup_paths.h"

namespace setup {
namespace {

int RunFlow(WriteXmlResourceFunction write_xml_resource) {
  MainFunctionParams parameters;
  parameters.command_line = base::CommandLine::ForCurrentProcess();
  parameters.write_xml_resource = std::move(write_xml_resource);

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

int SetupMain(WriteXmlResourceFunction write_xml_resource) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init();
    InitSetupPaths();
    InitSetupLogging();
    // Before anything else: what an interrupted run left half done is put
    // back. Started by the RunOnce entry, that is all there is to do.
    if (!RollBackInterruptedRunsFirst())
      exit_code = RunFlow(std::move(write_xml_resource));
  }
  base::CommandLine::Reset();
  return exit_code;
}

}  // namespace setup
