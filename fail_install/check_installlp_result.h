#ifndef FAIL_INSTALL_CHECK_INSTALLLP_RESULT_H_
#define FAIL_INSTALL_CHECK_INSTALLLP_RESULT_H_

#include "task/task_base.h"

namespace install {

// Tells the user that the protection service could not be installed
// ("InstallLPResult" = "ResultFailed") and records it for the report.
class CheckInstallLPResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // FAIL_INSTALL_CHECK_INSTALLLP_RESULT_H_
