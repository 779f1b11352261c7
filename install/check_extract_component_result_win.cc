/*
 * Task that, once component extraction has failed, shows the generic extraction text over the
 * progress page and sets result pair 8, 8; otherwise it does nothing.
 */
#include "install/check_extract_component_result.h"

#include <windows.h>

#include "7z/extraction_error.h"
#include "report/install_result.h"
#include "setup/setup_context_keys.h"
#include "task/result_check.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckExtractComponentResult::Run(task_object::RuntimeObject*) {
  // Unlike the file extraction check, this task reads no stored reason.
  if (!task::ResultFailed(setup::kComponentExtractResultKey)) return;
  ui::SkinMessageBox(_7z::kExtractFailedText, ui::kSetupCaption, ui::ProgressPageWindow(),
                     MB_ICONERROR);
  data_report::InstallResult::GetInstance()->SetResultPair(8, 8);
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckExtractComponentResult,
                    "CheckExtractComponentResult")
