// The setup's start-up with a flow document from a file instead of the
// built-in ones: the wizard's end-to-end test runs its own flow
// (--flow=PATH) through the real pages and dialog tasks.
#include <windows.h>

#include <memory>
#include <string>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "setup/main_function_params.h"
#include "setup/setup_logging.h"
#include "setup/setup_main_runner.h"
#include "setup/setup_paths.h"

namespace {

// Copies the document named by --flow to |path|, whatever flow the mode
// asked for.
bool WriteTestFlow(const std::wstring& path, int) {
  std::string document;
  const std::wstring source =
      base::CommandLine::ForCurrentProcess()->GetSwitchValue("flow");
  if (!base::ReadFileToString(source, &document)) return false;
  return base::WriteStringToFile(path, document);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int exit_code = 0;
  {
    base::AtExitManager exit_manager;
    base::CommandLine::Init();
    setup::InitSetupPaths();
    setup::InitSetupLogging();
    setup::MainFunctionParams parameters;
    parameters.command_line = base::CommandLine::ForCurrentProcess();
    parameters.write_xml_resource = &WriteTestFlow;
    std::unique_ptr<setup::SetupMainRunner> runner = setup::SetupMainRunner::Create();
    exit_code = runner->Initialize(parameters);
    if (exit_code < 0) {
      exit_code = runner->Run();
      runner->Shutdown();
    }
  }
  base::CommandLine::Reset();
  return exit_code;
}
