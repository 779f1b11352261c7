/*
 * Builds this process's command line by splitting its raw Windows command-line text, passing the
 * rest-of-line switches along.
 */
#include <windows.h>

#include "base/command_line.h"

namespace base {

void CommandLine::Init(const std::vector<std::string>& rest_of_line_switches) {
  InitFromArgv(SplitWindowsCommandLine(::GetCommandLineW(), rest_of_line_switches));
}

}  // namespace base
