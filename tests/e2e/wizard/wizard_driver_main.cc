// The setup's start-up with a flow document from a file instead of the
// built-in ones: the wizard's end-to-end test runs its own flow
// (--flow=PATH) through the real pages and dialog tasks.
#include <windows.h>

#include <string>

#include "base/command_line.h"
#include "base/file_util.h"
#include "setup/runner/setup_main.h"

namespace {

// Reads the document named by --flow, whatever flow the mode asked for.
bool ReadTestFlow(int, std::string* bytes) {
  const std::wstring source =
      base::CommandLine::ForCurrentProcess()->GetSwitchValue("flow");
  return base::ReadFileToString(source, bytes);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  return setup::SetupMain(&ReadTestFlow);
}
