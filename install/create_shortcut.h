#ifndef INSTALL_CREATE_SHORTCUT_H_
#define INSTALL_CREATE_SHORTCUT_H_

#include "task/task_base.h"

namespace install {

// Lays down the product's shell links to "InstallPath"\Bin\Vela.exe: in
// Quick Launch and on the all-users desktop when wanted (the wizard's
// "CreateShortcut*" choices, else the checks' "Shortcut*", else yes), and
// always in the all-users programs menu below "Orvane软件\Vela2013", with
// the uninstaller's link beside it when "VelaUninst.exe" is there. An
// existing link is updated in place, a missing one created; a declined
// one is deleted. While the run's rollback journal is active a link that
// is updated is kept aside first, a new one (and its folder) journaled and
// a declined one moved aside, so that a run that does not complete puts
// the links back as they were. The menu links and their two folders go to the
// uninstall record. Without the main executable nothing is touched. Runs
// on a thread with a COM apartment; failures are logged, no result.
class CreateShortcut : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_CREATE_SHORTCUT_H_
