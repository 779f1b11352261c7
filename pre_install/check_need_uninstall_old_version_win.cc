/*
 * Acts on the path check's finding of an old client. Without one, ChangeState becomes Next. With
 * one, the prepared question is shown. Yes sets UninstallOldVersion and Next. Any other answer
 * sets Again. The report records 1 for Yes and 2 otherwise.
 */
#include "pre_install/check_need_uninstall_old_version.h"

#include <windows.h>

#include <string>

#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "ui/skin/wizard_state.h"

namespace pre_install {

namespace {

constexpr uint8_t kAnswerYes = 1;
constexpr uint8_t kAnswerNo = 2;

}  // namespace

void CheckNeedUinstallOldVersion::Run(task_object::RuntimeObject*) {
  std::string need;
  // A missing key leaves |need| empty, which counts the same as no old client.
  setup::SetupContext::GetString(setup::kNeedUninstallOldVersionKey, &need);
  if (need != setup::kTrue) {
    setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateNext);
    return;
  }
  std::wstring question;
  // The wording comes from the path check, which has already filled in the old client's display
  // name.
  setup::SetupContext::GetWString(setup::kUninstallOldVersionWordingKey, &question);
  auto* report = data_report::InstallResult::GetInstance();
  // Anything other than IDYES, including a box that cannot be shown, is taken as No.
  if (ui::SkinMessageBox(question, ui::kSetupCaption,
                         ui::CurrentWizardPage().window,
                         MB_YESNO | MB_ICONINFORMATION) == IDYES) {
    setup::SetupContext::SetString(setup::kUninstallOldVersionKey, setup::kTrue);
    setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateNext);
    report->SetUninstallOldVersionAnswer(kAnswerYes);
    return;
  }
  setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateAgain);
  report->SetUninstallOldVersionAnswer(kAnswerNo);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckNeedUinstallOldVersion,
                    "CheckNeedUinstallOldVersion")
