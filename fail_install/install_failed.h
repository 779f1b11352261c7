#ifndef FAIL_INSTALL_INSTALL_FAILED_H_
#define FAIL_INSTALL_INSTALL_FAILED_H_

#include "task/task_base.h"

namespace fail_install {

// The installation has failed: tells the progress page (which hides itself)
// and, in notify mode, the notify window. The result pair stays as the step
// that found the failure recorded it.
class InstallFailed : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace fail_install

#endif  // FAIL_INSTALL_INSTALL_FAILED_H_
