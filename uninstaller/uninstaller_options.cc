/*
 * Turns the command line into UninstallerOptions. The silent flag comes from either spelling of
 * its switch, the shared deployment switches are read by the deploy parser, and switches only the
 * setup understands become log lines. Also maps the uninstaller's exit codes to the MSI style when
 * that style was asked for.
 */
#include "uninstaller/uninstaller_options.h"

#include "base/command_line.h"
#include "deploy/run_outcome.h"

namespace uninstaller {
namespace {

constexpr char kSilentSwitch[] = "S";
constexpr char kSetupSilentSwitch[] = "s";

}  // namespace

UninstallerOptions ReadUninstallerOptions(const base::CommandLine& command_line) {
  deploy::DeploySwitches switches = deploy::ReadDeploySwitches(command_line);
  UninstallerOptions options;
  // Either switch name makes the run silent.
  options.silent = command_line.HasSwitch(kSilentSwitch) ||
                   command_line.HasSwitch(kSetupSilentSwitch);
  options.log_file = switches.log_file;
  options.no_restart = switches.no_restart;
  options.exit_codes = switches.exit_codes;
  options.problems = std::move(switches.problems);
  // Each pair is whether the setup-only switch was given and its name; every given one adds one
  // problem line. For example, /dir and /suppressmsgboxes together add two.
  for (const auto& [given, name] :
       {std::pair{!switches.install_dir.empty(), deploy::kDirSwitch},
        std::pair{!switches.result_file.empty(), deploy::kResultSwitch},
        std::pair{switches.suppress_msg_boxes, deploy::kSuppressMsgBoxesSwitch},
        std::pair{switches.show_help, deploy::kHelpSwitch}}) {
    if (given) {
      options.problems.push_back(std::string("switch /") + name +
                                 " is the setup's: the uninstaller ignores it");
    }
  }
  return options;
}

int UninstallerExitCode(ExitCode code, deploy::ExitCodeStyle style) {
  // Any style other than kMsi returns the enum value itself, which is 0 to 3.
  if (style != deploy::ExitCodeStyle::kMsi) return code;
  switch (code) {
    case kExitRemoved: return deploy::kMsiSuccess;
    case kExitDeclined: return deploy::kMsiCancelled;
    case kExitNothingToDo: return deploy::kMsiUnknownProduct;
    case kExitIncomplete: return deploy::kMsiFailed;
  }
  // Reached only for a value outside the enum, such as a cast integer; it is reported as a
  // failure.
  return deploy::kMsiFailed;
}

}  // namespace uninstaller
