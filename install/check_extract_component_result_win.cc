#include "install/check_extract_component_result.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "data_report/install_result.h"
#include "install/extraction_messages.h"
#include "setup/setup_context.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckExtractComponentResult::Run(task_object::RuntimeObject*) {
  std::string result;
  const bool has_result =
      setup::SetupContext::GetString("ComponentExtractResult", &result);
  DCHECK(has_result);
  if (result != "ResultFailed") {
    DCHECK(false);
    return;
  }
  ui::SkinMessageBox(kExtractFailedText, ui::kSetupCaption, ProgressPageWindow(),
                     MB_ICONERROR);
  data_report::InstallResult::GetInstance()->SetResultPair(8, 8);
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckExtractComponentResult,
                    "CheckExtractComponentResult")
