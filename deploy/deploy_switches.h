#ifndef DEPLOY_DEPLOY_SWITCHES_H_
#define DEPLOY_DEPLOY_SWITCHES_H_

#include <string>
#include <vector>

namespace base {
class CommandLine;
}

namespace deploy {

// The switches software-distribution tools start the setup and the
// uninstaller with, in the setup's own form ("/name" or "/name=value", "-"
// and "--" also accepted). Their names are matched ignoring ASCII case,
// unlike the setup's older switches.
inline constexpr char kDirSwitch[] = "dir";
inline constexpr char kLogSwitch[] = "log";
inline constexpr char kResultSwitch[] = "result";
inline constexpr char kNoRestartSwitch[] = "norestart";
inline constexpr char kSuppressMsgBoxesSwitch[] = "suppressmsgboxes";
inline constexpr char kExitCodesSwitch[] = "exitcodes";
inline constexpr char kHelpSwitch[] = "?";
// The one value /exitcodes= takes.
inline constexpr char kMsiExitCodes[] = "msi";

// How the process exit code tells the outcome of a run: as the setup
// always did (kDefault), or with the codes deployment tools already
// understand (kMsi, run_outcome.h).
enum class ExitCodeStyle { kDefault, kMsi };

struct DeploySwitches {
  std::wstring install_dir;  // /dir=, empty when not given
  std::wstring log_file;     // /log=
  std::wstring result_file;  // /result=
  bool no_restart = false;
  bool suppress_msg_boxes = false;
  bool show_help = false;
  ExitCodeStyle exit_codes = ExitCodeStyle::kDefault;
  // One line each for the log: a switch given without the value it needs,
  // with a value it does not take, or more than once in different cases.
  std::vector<std::string> problems;
};

// The switches whose value is a path: base::CommandLine::Init keeps the
// blanks of their unquoted values.
const std::vector<std::string>& PathSwitchNames();

// The deployment switches of |command_line|. A path switch without a value
// counts as not given; /exitcodes= with another value than "msi" keeps the
// default codes; a flag switch ignores a value. Each is a |problems| line.
DeploySwitches ReadDeploySwitches(const base::CommandLine& command_line);

}  // namespace deploy

#endif  // DEPLOY_DEPLOY_SWITCHES_H_
