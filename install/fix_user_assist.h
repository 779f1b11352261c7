#ifndef INSTALL_FIX_USER_ASSIST_H_
#define INSTALL_FIX_USER_ASSIST_H_

#include "task/task_base.h"

namespace install {

// On Windows XP and Windows 7 only: copies the Start menu's usage record
// of the client (<InstallPath>\Bin\Lumo.exe) to the protection service
// (<InstallPath>\LumoProtect\Bin\LumoProtect.exe) in the current user's
// UserAssist Count key, unless the service has one already. A key that
// cannot be opened is logged. Writes no result.
class FixUserAssist : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // INSTALL_FIX_USER_ASSIST_H_
