#ifndef AFTER_INSTALL_SET_START_RUN_EXE_H_
#define AFTER_INSTALL_SET_START_RUN_EXE_H_

#include "task/task_base.h"

namespace after_install {

// Honours the completed page's autostart choice ("NeedStartRunExe") in the
// current user's Run key: "true" sets the value "Vela" to
// "\"<InstallPath>\Bin\Vela.exe\" /background" (left untouched when it holds
// exactly that already), "false" deletes it, anything else changes nothing.
// Failures are logged; no result. Any thread.
class SetStartRunExe : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_SET_START_RUN_EXE_H_
