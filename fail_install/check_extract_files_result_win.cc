/*
 * Task that, once file extraction has failed, shows the reason the extraction stored, or else the
 * generic extraction text, in a box over the progress page, then sets result pair 9, 8.
 */
#include "fail_install/check_extract_files_result.h"

#include <windows.h>

#include <string>

#include "7z/extraction_error.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/result_check.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckExtractFilesResult::Run(task_object::RuntimeObject*) {
  if (!task::ResultFailed(setup::kExtractFilesResultKey)) return;
  std::wstring text;
  // An absent key and an empty stored string both fall back to the generic text.
  if (!setup::SetupContext::GetWString(setup::kMessageErrorKey, &text) || text.empty())
    text = _7z::kExtractFailedText;
  ui::SkinMessageBox(text, ui::kSetupCaption, ui::ProgressPageWindow(), MB_ICONERROR);
  data_report::InstallResult::GetInstance()->SetResultPair(9, 8);
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckExtractFilesResult, "CheckExtractFilesResult")
