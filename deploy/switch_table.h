#ifndef DEPLOY_SWITCH_TABLE_H_
#define DEPLOY_SWITCH_TABLE_H_

#include <string>

namespace deploy {

// The setup's switch table as /? shows it: the usage line, one line per
// switch, and the /exitcodes=msi codes.
std::wstring SwitchTableText();

// Shows the switch table: on standard error when the process has one (a
// console gets it as wide text, a file or pipe as UTF-8), and in a message
// box unless |box| is false (a silent run that may not wait on a box).
// The box is the system's: /? ends the run before the skin is loaded.
void ShowSwitchTable(bool box);

}  // namespace deploy

#endif  // DEPLOY_SWITCH_TABLE_H_
