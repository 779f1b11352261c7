#ifndef PRE_INSTALL_CHECK_RUNNING_MUTEX_H_
#define PRE_INSTALL_CHECK_RUNNING_MUTEX_H_

#include "task/task_base.h"

namespace pre_install {

// The single-instance lock: creates the setup's named mutex, initially
// owned, and keeps it until the process ends. When another setup already
// holds it, or the sibling client's setup holds its own mutex, says so
// (OK, exclamation), sets "SetupAlreadyRunning" = "true" (the run's
// outcome) and "CheckResult" = "ResultCancel"; otherwise "ResultOK". UI
// thread.
class CheckRunningMutex : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_RUNNING_MUTEX_H_
