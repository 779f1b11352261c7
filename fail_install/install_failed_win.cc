/*
 * Registers InstallFailed, whose run announces to the interface that the installation ended
 * without completing.
 */
#include "fail_install/install_failed.h"

#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace fail_install {

void InstallFailed::Run(task_object::RuntimeObject*) {
  ui::AnnounceInstallEnd(/*completed=*/false);
}

}  // namespace fail_install

REGISTER_TASK_CLASS(fail_install::InstallFailed, "InstallFailed")
