#ifndef PRE_INSTALL_CHECK_SYSTEM_VERSION_H_
#define PRE_INSTALL_CHECK_SYSTEM_VERSION_H_

#include "task/task_base.h"

namespace pre_install {

// Refuses Windows 9x, NT 4 and Windows 2000, a user who is not an
// administrator (XP and later) and, on XP and Server 2003, an Internet
// Explorer older than 6.
// Each refusal shows its text (OK, error icon), records its report code
// with detail 1 and sets "CheckResult" = "ResultCancel"; otherwise
// "ResultOK". UI thread.
class CheckSystemVersion : public task::TaskBase {
 public:
  // Whether the user is an administrator; a test stands in for a standard
  // user, whom Wine cannot make.
  using AdministratorTest = bool (*)();

  CheckSystemVersion();
  explicit CheckSystemVersion(AdministratorTest is_administrator);

  void Run(task_object::RuntimeObject* node) override;

 private:
  AdministratorTest is_administrator_;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_SYSTEM_VERSION_H_
