/*
 * Turns a parsed command line into DeploySwitches. SwitchesByLowerName first folds every switch
 * name to ASCII lower case, and ReadDeploySwitches then looks each known name up in that map and
 * fills the struct. Path switches, flag switches and /exitcodes= each have their own rule for an
 * empty or unexpected value, and each value that cannot be taken adds one problems line and leaves
 * its field at the default.
 */
#include "deploy/deploy_switches.h"

#include <map>
#include <string_view>

#include "base/command_line.h"
#include "base/utf_string_conversions.h"

namespace deploy {
namespace {

// Folds only A to Z, so non-ASCII letters in a name stay as written and never match a known name.
std::wstring AsciiLower(std::wstring_view text) {
  std::wstring lower(text);
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lower;
}

// The command line's switches by lower-case name; a name written in two
// cases ("/dir=a /DIR=b") keeps the value std::map orders last and is a
// problem.
std::map<std::wstring, std::wstring> SwitchesByLowerName(
    const base::CommandLine& command_line, std::vector<std::string>* problems) {
  std::map<std::wstring, std::wstring> switches;
  for (const auto& [name, value] : command_line.GetSwitches()) {
    const std::wstring lower = AsciiLower(name);
    // The later value in GetSwitches' order replaces the earlier one, and the problem line names
    // that later one as taken.
    if (switches.count(lower)) {
      problems->push_back("switch /" + base::WideToUTF8(lower) +
                          " is given more than once: /" + base::WideToUTF8(name) +
                          "=" + base::WideToUTF8(value) + " is taken");
    }
    switches[lower] = value;
  }
  return switches;
}

}  // namespace

const std::vector<std::string>& PathSwitchNames() {
  static const std::vector<std::string> names = {kDirSwitch, kLogSwitch,
                                                 kResultSwitch};
  return names;
}

DeploySwitches ReadDeploySwitches(const base::CommandLine& command_line) {
  DeploySwitches result;
  const std::map<std::wstring, std::wstring> switches =
      SwitchesByLowerName(command_line, &result.problems);
  // The switch constants are all lower case, so converting them to wide text is enough to match
  // the folded keys.
  const auto find = [&switches](const char* name) {
    const auto it = switches.find(base::ASCIIToWide(name));
    return it == switches.end() ? nullptr : &it->second;
  };
  for (const auto& [name, target] :
       {std::pair{kDirSwitch, &result.install_dir},
        std::pair{kLogSwitch, &result.log_file},
        std::pair{kResultSwitch, &result.result_file}}) {
    const std::wstring* value = find(name);
    if (!value) continue;
    // An empty value is reported and leaves the field empty, the same as not giving the switch.
    if (value->empty()) {
      result.problems.push_back(std::string("switch /") + name +
                                "= has no value: ignored");
      continue;
    }
    *target = *value;
  }
  for (const auto& [name, target] :
       {std::pair{kNoRestartSwitch, &result.no_restart},
        std::pair{kSuppressMsgBoxesSwitch, &result.suppress_msg_boxes},
        std::pair{kHelpSwitch, &result.show_help}}) {
    const std::wstring* value = find(name);
    if (!value) continue;
    *target = true;
    if (!value->empty()) {
      result.problems.push_back(std::string("switch /") + name +
                                " takes no value: \"" + base::WideToUTF8(*value) +
                                "\" ignored");
    }
  }
  if (const std::wstring* value = find(kExitCodesSwitch)) {
    // Compared after folding, so MSI also works; a bare /exitcodes has an empty value, fails the
    // match and is reported.
    if (AsciiLower(*value) == base::ASCIIToWide(kMsiExitCodes)) {
      result.exit_codes = ExitCodeStyle::kMsi;
    } else {
      result.problems.push_back(std::string("switch /") + kExitCodesSwitch + "=" +
                                base::WideToUTF8(*value) +
                                ": only \"msi\" is known; the default exit codes stay");
    }
  }
  return result;
}

}  // namespace deploy
