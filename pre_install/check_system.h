#ifndef PRE_INSTALL_CHECK_SYSTEM_H_
#define PRE_INSTALL_CHECK_SYSTEM_H_

#include "task/task_base.h"

namespace pre_install {

// Gathers what later steps need, each part independent of the others:
// counts this installation in the product key's "nInstallTimes" (and the
// report), takes the sibling client's shortcut choices ("ShortcutDesktop",
// "ShortcutQuickLaunch", 1 when it has none), finds a previous
// installation of this setup family ("PreviousInstallType" and
// "PreviousInstallPath", the default folder below Program Files when there
// is none) and makes sure the Windows Installer service runs, starting it,
// setting it to start automatically and re-registering it as needed. No
// failure stops the run. Any thread; waits at most a few seconds.
class CheckSystem : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_SYSTEM_H_
