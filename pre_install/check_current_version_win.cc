/*
 * Compares the installed version with this setup's version and records the outcome in the report.
 * Without a PreviousVersion the result is ResultOK and the report is left untouched. An equal or
 * older installed version records (0, 0) and ResultOK. A newer one shows a Yes/No box. Yes records
 * (1, 1) and ResultOK. Any other answer records (1, 2), the cancel pair for the check-system page
 * and ResultCancel.
 */
#include "pre_install/check_current_version.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "base/version_compare.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace pre_install {

namespace {

constexpr wchar_t kReplaceNewerText[] =
    L"您已经安装了较新版本的Vela，是否使用旧版本替换该新版本？";
constexpr uint8_t kNewerFound = 1;
constexpr uint8_t kNewerReplaced = 1;
constexpr uint8_t kNewerKept = 2;
constexpr uint8_t kCancelledCategory = 2;
constexpr uint8_t kCheckSystemDetail = 1;

}  // namespace

void CheckCurrentVersion::Run(task_object::RuntimeObject*) {
  std::wstring previous;
  // With no previous installation there is nothing to compare, and the report's newer-version
  // fields stay as they are.
  if (!setup::SetupContext::GetWString(setup::kPreviousVersionKey, &previous)) {
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  std::wstring current;
  std::wstring language;
  const bool result =
      setup::SetupContext::GetWString(setup::kCurrentVersionKey, &current) &&
      setup::SetupContext::GetWString(setup::kCurrentLanguageKey, &language);
  DCHECK(result);
  HWND owner = setup::WindowFromProperty(setup::kDialogCheckSystemHandleKey);
  // A stale or absent handle becomes null, so the box has no owner instead of being tied to a
  // destroyed window.
  if (!::IsWindow(owner)) owner = nullptr;
  LOG(INFO) << "installed version " << base::WideToUTF8(previous)
            << ", this setup " << base::WideToUTF8(current);

  auto* report = data_report::InstallResult::GetInstance();
  // Only a positive comparison, meaning the installed version is the newer one, leads to the
  // question. For example, installed 3.2 against this setup's 3.1 asks, while equal versions go
  // straight to ResultOK.
  if (base::CompareVersion(previous, current) <= 0) {
    report->SetNewerVersionCheck(0, 0);
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  if (ui::SkinMessageBox(kReplaceNewerText, ui::kSetupCaption, owner,
                         MB_YESNO | MB_ICONINFORMATION) == IDYES) {
    report->SetNewerVersionCheck(kNewerFound, kNewerReplaced);
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  // Keeping the newer version cancels setup with detail 1, which stands for the check-system page.
  report->SetNewerVersionCheck(kNewerFound, kNewerKept);
  report->SetResultPair(kCancelledCategory, kCheckSystemDetail);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckCurrentVersion, "CheckCurrentVersion")
