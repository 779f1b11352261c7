/*
 * Windows entry point: it prepares paths and logging, then drives the runner. A negative
 * Initialize result means go on and run; any other value is the exit code at once.
 */
#include <windows.h>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "setup/main_function_params.h"
#include "setup/setup_logging.h"
#include "setup/setup_main_runner.h"
#include "setup/setup_paths.h"
#include "setup/xml_resource.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init();
    // Paths come first because logging reads LogPath from the context.
    setup::InitSetupPaths();
    setup::InitSetupLogging();

    setup::MainFunctionParams parameters;
    parameters.command_line = base::CommandLine::ForCurrentProcess();
    parameters.write_xml_resource = &setup::WriteXmlResourceToFile;

    std::unique_ptr<setup::SetupMainRunner> runner =
        setup::SetupMainRunner::Create();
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
