/*
 * Confirms leaving setup with a Yes/No box owned by the current wizard page. No sets ChangeState
 * to Again. Yes records a cancel result pair whose detail depends on the page index, starts a
 * timer on the page and sets ChangeState to Exit.
 */
#include "pre_install/cancel_install.h"

#include <windows.h>

#include "base/logging.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "ui/skin/wizard_state.h"

namespace pre_install {

namespace {

constexpr wchar_t kQuestion[] = L"您确定要退出[ProductName]的安装吗?";
constexpr uint8_t kCancelledCategory = 2;
constexpr UINT_PTR kHideTimer = 1002;

}  // namespace

void CancleInstall::Run(task_object::RuntimeObject*) {
  // The index is read before the box is shown, so the report names the page the user was on when
  // asked.
  const int index = ui::CurrentPageIndex();
  HWND page = ui::CurrentWizardPage().window;
  if (ui::SkinMessageBox(kQuestion, ui::kSetupCaption, page, MB_YESNO | MB_ICONINFORMATION) != IDYES) {
    setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateAgain);
    return;
  }
  auto* result = data_report::InstallResult::GetInstance();
  // Page 0 gives detail 3, page 1 gives 5, page 2 gives 6 and page 4 gives 10. Any other index
  // records no pair.
  switch (index) {
    case 0: result->SetResultPair(kCancelledCategory, 3); break;
    case 1: result->SetResultPair(kCancelledCategory, 5); break;
    case 2: result->SetResultPair(kCancelledCategory, 6); break;
    case 4: result->SetResultPair(kCancelledCategory, 10); break;
    default: DCHECK(false); break;
  }
  // The timer fires after about one millisecond on the page's own window, whose handler for this
  // id does the hiding. Without a page window no timer is set.
  if (page) ::SetTimer(page, kHideTimer, 1, nullptr);
  setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateExit);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CancleInstall, "CancleInstall")
