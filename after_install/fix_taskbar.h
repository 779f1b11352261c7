#ifndef AFTER_INSTALL_FIX_TASKBAR_H_
#define AFTER_INSTALL_FIX_TASKBAR_H_

#include "task/task_base.h"

namespace after_install {

// Clears the shell's cached display names (the current user's MuiCache) of
// every program inside "InstallPath", so that the taskbar and the Start menu
// show the names of the files just installed. Only REG_SZ values whose name
// is a path below the install folder go; a sibling folder whose name merely
// begins with the install folder's keeps its entries. Failures are logged;
// no result. Any thread.
class FixTaskbar : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_FIX_TASKBAR_H_
