#ifndef PRE_INSTALL_CANCEL_INSTALL_H_
#define PRE_INSTALL_CANCEL_INSTALL_H_

#include "task/task_base.h"

namespace pre_install {

// Asks whether to leave the installation. Yes: the report records where
// the user left, the page hides and "ChangeState" = "Exit"; no:
// "ChangeState" = "Again" and the page stays.
class CancleInstall : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CANCEL_INSTALL_H_
