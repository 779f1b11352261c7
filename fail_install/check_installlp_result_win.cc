#include "fail_install/check_installlp_result.h"

#include <string>

#include "base/logging.h"
#include "data_report/install_result.h"
#include "install/extraction_messages.h"
#include "setup/setup_context.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckInstallLPResult::Run(task_object::RuntimeObject*) {
  std::string result;
  const bool has_result =
      setup::SetupContext::GetString("InstallLPResult", &result);
  DCHECK(has_result);
  if (result != "ResultFailed") {
    DCHECK(false);
    return;
  }
  data_report::InstallResult::GetInstance()->SetResultPair(11, 8);
  ui::ShowInstallFileError(ProgressPageWindow());
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckInstallLPResult, "CheckInstallLPResult")
