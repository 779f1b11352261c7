/*
 * Blocks until the sibling client and then the product are closed, or until the user cancels. Both
 * waits use the install purpose. Both closing gives ResultOK. Cancelling either one records the
 * same cancel pair and gives ResultCancel.
 */
#include "pre_install/check_lumo_running_before_install.h"

#include <windows.h>

#include <cstdint>

#include "client_shutdown/client_shutdown_win.h"
#include "report/install_result.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

namespace {

constexpr uint8_t kCancelledCategory = 2;
constexpr uint8_t kRunningBeforeInstallDetail = 11;

}  // namespace

void CheckLumoRunningBeforeInstall::Run(task_object::RuntimeObject*) {
  using client_shutdown::Purpose;
  // The && stops at the first wait that returns false. So when the wait for the sibling client is
  // cancelled, the product is never checked.
  if (client_shutdown::WaitUntilClosed(setup::kSiblingClientExeName, L"Lumo",
                                       "lumo is running", Purpose::kInstall) &&
      client_shutdown::WaitUntilClosed(setup::kClientExeName, L"Vela",
                                       "vela is running", Purpose::kInstall)) {
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  // Detail 11 is recorded whichever of the two waits was cancelled.
  data_report::InstallResult::GetInstance()->SetResultPair(
      kCancelledCategory, kRunningBeforeInstallDetail);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckLumoRunningBeforeInstall,
                    "CheckLumoRunningBeforeInstall")
