/*
 * Decides after installation whether to restart, from NeedRestart and NoRestart in the setup
 * context. It writes Reboot and reports the decision to the install result in each of its three
 * branches: not needed, suppressed, or asked with a modal yes/no question.
 */
#include "after_install/check_need_reboot.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include "base/logging.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace after_install {

namespace {

constexpr wchar_t kRestartQuestion[] =
    L"安装成功，但是需要您重启电脑才能正常运行[ProductName]，是否马上重启电脑？";

constexpr uint8_t kNotAsked = 0;
constexpr uint8_t kAccepted = 1;
constexpr uint8_t kDeclined = 2;

}  // namespace

void CheckNeedReboot::Run(task_object::RuntimeObject*) {
  std::string need_restart;
  setup::SetupContext::GetString(setup::kNeedRestartKey, &need_restart);
  // Only the exact value the installation steps write asks.
  if (need_restart != setup::kTrue) {
    setup::SetupContext::SetString(setup::kRebootKey, setup::kFalse);
    data_report::InstallResult::GetInstance()->SetRebootDecision(kNotAsked);
    return;
  }
  int32_t no_restart = 0;
  // A missing or zero value lets the question be asked.
  if (setup::SetupContext::GetInt(setup::kNoRestartKey, &no_restart) && no_restart) {
    LOG(INFO) << "a restart is needed; norestart: not asked, not restarting";
    setup::SetupContext::SetString(setup::kRebootKey, setup::kFalse);
    data_report::InstallResult::GetInstance()->SetRebootDecision(kDeclined);
    return;
  }
  const int answer =
      ui::SkinMessageBox(kRestartQuestion, ui::kSetupCaption, nullptr,
                         MB_YESNO | MB_ICONINFORMATION);
  // Any answer but yes, closing the box included, counts as declined.
  const bool restart = answer == IDYES;
  LOG(INFO) << "restart question answered " << answer
            << (restart ? ", restarting" : ", not restarting");
  setup::SetupContext::SetString(setup::kRebootKey,
                                 restart ? setup::kTrue : setup::kFalse);
  data_report::InstallResult::GetInstance()->SetRebootDecision(
      restart ? kAccepted : kDeclined);
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::CheckNeedReboot, "CheckNeedReboot")
