#ifndef UNINSTALL_CHECK_UNINSTALL_MSI_RESULT_H_
#define UNINSTALL_CHECK_UNINSTALL_MSI_RESULT_H_

#include "task/task_base.h"

namespace fail_install {

// The packed product code (Windows Installer's registry form) of the older
// client that was installed as an installer package.
inline constexpr wchar_t kOldClientPackedProductCode[] =
    L"5C0E8B1A7D2F4E6A9B3C1D0E2F4A6B8C";

// Acts on how removing the older client's installer package ended
// ("InstallMsiResult"): "FatalError" removes that one product's
// registration by force (its Features and Products keys for the current
// user and the machine, and its Products key in every profile's installer
// data), so that the package no longer counts as installed; "UserExit"
// records the cancellation in the install-result report (2, 7); anything
// else does nothing. No other product's keys are ever touched. No result.
class CheckUninstallMSIResult : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace fail_install

#endif  // UNINSTALL_CHECK_UNINSTALL_MSI_RESULT_H_
