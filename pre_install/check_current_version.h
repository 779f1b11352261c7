#ifndef PRE_INSTALL_CHECK_CURRENT_VERSION_H_
#define PRE_INSTALL_CHECK_CURRENT_VERSION_H_

#include "task/task_base.h"

namespace pre_install {

// When the installed product ("PreviousVersion") is newer than this setup
// ("CurrentVersion"), asks whether to replace it (Yes/No, owned by the
// check-system page): Yes or no newer version sets "CheckResult" =
// "ResultOK"; No (or a box that cannot be shown) "ResultCancel" with the
// report's cancel code. Records in the report whether a newer version was
// found and what the user chose. Any thread.
class CheckCurrentVersion : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_CURRENT_VERSION_H_
