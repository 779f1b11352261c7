#ifndef INSTALL_INSTALL_COMPLETED_H_
#define INSTALL_INSTALL_COMPLETED_H_

#include "task/task_base.h"

namespace install {

// The installation has completed: commits the run's rollback journal (the
// previous version's moved-aside files are deleted, at the restart when
// busy; the uninstall record may be saved), tells the progress page (which
// moves on to the completed page) and, in notify mode, the notify window,
// and records the success and how long the installation took for the
// report.
class InstallCompleted : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_INSTALL_COMPLETED_H_
