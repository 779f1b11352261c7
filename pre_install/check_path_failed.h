#ifndef PRE_INSTALL_CHECK_PATH_FAILED_H_
#define PRE_INSTALL_CHECK_PATH_FAILED_H_

#include "task/task_base.h"

namespace pre_install {

// When the path check refused the folder ("IsValidPath" = "false"), shows
// its "InvalidWording" (OK, error icon; owned by the current wizard page)
// and sets "ChangeState" = "Again". Runs on the UI thread; returns once the
// box is answered, or at once when it cannot be shown.
class CheckPathFailed : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_PATH_FAILED_H_
