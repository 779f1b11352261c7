#include "setup/runner/setup_main.h"

#include <memory>
#include <utility>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/dll_search_win.h"
#include "setup/setup_logging.h"
#include "setup/runner/setup_main_runner.h"
#include "setup/setup_paths.h"

namespace setup {

int SetupMain(ReadXmlResourceFunction read_xml_resource) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init();
    InitSetupPaths();
    InitSetupLogging();
    // The shipped setup's entry point has restricted the search already;
    // this says how it stands (and restricts it in the test builds).
    base::RestrictDllSearchAndLog();

    MainFunctionParams parameters;
    parameters.command_line = base::CommandLine::ForCurrentProcess();
    parameters.read_xml_resource = std::move(read_xml_resource);

    std::unique_ptr<SetupMainRunner> runner = SetupMainRunner::Create();
    exit_code = runner->Initialize(parameters);
    if (exit_code < 0) {
      exit_code = runner->Run();
      runner->Shutdown();
    }
    runner.reset();
  }
  base::CommandLine::Reset();
  return exit_code;
}

}  // namespace setup
