/*
 * Looks up the window stored under the install-progress handle key and hides it; the window is not
 * destroyed, and the node is not used.
 */
#include "ui/close_dialog_install_progress.h"

#include "base/logging.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/dialog/page_util.h"

namespace ui {

void CloseDialogInstallProgress::Run(task_object::RuntimeObject*) {
  HWND hWnd = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  DCHECK(hWnd);
  ::ShowWindow(hWnd, SW_HIDE);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::CloseDialogInstallProgress, "CloseDialogInstallProgress")
