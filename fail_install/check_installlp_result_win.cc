/*
 * Task that does nothing unless the LP install result reads failed; then it sets result pair 11, 8
 * before it shows the install-file error over the progress page.
 */
#include "fail_install/check_installlp_result.h"

#include "report/install_result.h"
#include "setup/setup_context_keys.h"
#include "task/result_check.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace install {

void CheckInstallLPResult::Run(task_object::RuntimeObject*) {
  if (!task::ResultFailed(setup::kInstallLPResultKey)) return;
  data_report::InstallResult::GetInstance()->SetResultPair(11, 8);
  ui::ShowInstallFileError(ui::ProgressPageWindow());
}

}  // namespace install

REGISTER_TASK_CLASS(install::CheckInstallLPResult, "CheckInstallLPResult")
