/*
 * Shows the path check's refusal to the user and sends the wizard back. The message comes from
 * InvalidWording, and ChangeState is set to Again only when IsValidPath is false.
 */
#include "pre_install/check_path_failed.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "ui/skin/wizard_state.h"

namespace pre_install {

void CheckPathFailed::Run(task_object::RuntimeObject*) {
  std::string valid;
  std::wstring wording;
  const bool result =
      setup::SetupContext::GetString(setup::kIsValidPathKey, &valid) &&
      setup::SetupContext::GetWString(setup::kInvalidWordingKey, &wording);
  DCHECK(result);
  // Any other value, including an empty one from a missing key, returns without showing anything
  // or touching ChangeState.
  if (valid != setup::kFalse) return;
  ui::SkinMessageBox(wording, ui::kSetupCaption, ui::CurrentWizardPage().window,
                     MB_OK | MB_ICONERROR);
  setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateAgain);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckPathFailed, "CheckPathFailed")
