#include "fail_install/check_extract_files_result.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "data_report/install_result.h"
#include "install/extraction_messages.h"
#include "setup/setup_context.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckExtractFilesResult::Run(task_object::RuntimeObject*) {
  std::string result;
  const bool has_result =
      setup::SetupContext::GetString("ExtractFilesResult", &result);
  DCHECK(has_result);
  if (result != "ResultFailed") {
    DCHECK(false);
    return;
  }
  std::wstring text;
  if (!setup::SetupContext::GetWString("MessageError", &text) || text.empty())
    text = kExtractFailedText;
  ui::SkinMessageBox(text, ui::kSetupCaption, ProgressPageWindow(), MB_ICONERROR);
  data_report::InstallResult::GetInstance()->SetResultPair(9, 8);
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckExtractFilesResult, "CheckExtractFilesResult")
