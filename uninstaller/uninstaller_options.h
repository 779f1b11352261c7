#ifndef UNINSTALLER_UNINSTALLER_OPTIONS_H_
#define UNINSTALLER_UNINSTALLER_OPTIONS_H_

#include <string>
#include <vector>

#include "deploy/deploy_switches.h"

namespace base {
class CommandLine;
}

namespace uninstaller {

// The exit codes of VelaUninst.exe without /exitcodes=msi.
enum ExitCode {
  kExitRemoved = 0,      // the installation was removed (refusals logged)
  kExitDeclined = 1,     // the user answered "no": nothing was touched
  kExitNothingToDo = 2,  // no usable record beside the uninstaller
  // Some file could be neither removed nor scheduled for removal at the
  // next restart: the record, the uninstall entry, the product key and the
  // uninstaller stay, so that the removal can be run again.
  kExitIncomplete = 3,
};

// How VelaUninst.exe was started: "/S" (also the setup's "/s", any
// prefix) asks nothing; the deployment switches it shares with the setup
// (deploy/deploy_switches.h) are /log=FILE, /norestart and /exitcodes=msi.
struct UninstallerOptions {
  bool silent = false;
  std::wstring log_file;  // empty: the default log
  // The uninstaller never asks for nor starts a restart (its own file and
  // folder go at the next one on their own), so /norestart changes
  // nothing; it is accepted so that one command line fits both programs.
  bool no_restart = false;
  deploy::ExitCodeStyle exit_codes = deploy::ExitCodeStyle::kDefault;
  // Lines for the log: deployment switches that cannot be taken, and
  // those that only the setup knows.
  std::vector<std::string> problems;
};

UninstallerOptions ReadUninstallerOptions(const base::CommandLine& command_line);

// The process exit code of |code| in |style|: as it is by default; with
// /exitcodes=msi removed 0, declined 1602, nothing to do 1605 (the product
// is not installed here), incomplete 1603.
int UninstallerExitCode(ExitCode code, deploy::ExitCodeStyle style);

}  // namespace uninstaller

#endif  // UNINSTALLER_UNINSTALLER_OPTIONS_H_
