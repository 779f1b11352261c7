// The setup's start-up with a flow document from a file instead of the
// built-in ones: the wizard's end-to-end test runs its own flow
// (--flow=PATH) through the real pages and dialog tasks.
#include <windows.h>

#include <string>

#include "base/command_line.h"
#include "base/file_util.h"
#include "setup/runner/setup_main.h"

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
  return setup::SetupMain(&WriteTestFlow);
}
