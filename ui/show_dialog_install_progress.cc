/*
 * A task that sets the wizard's current page index, shows the stored progress window without
 * moving, sizing or reordering it, then posts it the message that starts progress.
 */
#include "ui/show_dialog_install_progress.h"

#include "base/logging.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/wizard_state.h"

namespace ui {

void ShowDialogInstallProgress::Run(task_object::RuntimeObject*) {
  HWND hWnd = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  DCHECK(hWnd);
  // The index is set before the null check, so it changes even when no window was stored.
  SetCurrentPageIndex(3);
  if (!hWnd) return;
  ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
  ::PostMessageW(hWnd, WM_SETUP_PROGRESS_START, 0, 0);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::ShowDialogInstallProgress, "ShowDialogInstallProgress")
