#include <windows.h>

#include "base/command_line.h"

namespace base {

void CommandLine::Init() {
  InitFromArgv(SplitWindowsCommandLine(::GetCommandLineW()));
}

}  // namespace base
