/*
 * Creates the progress page on its own and stores its handle under the install-progress handle
 * key, which is the key CloseDialogInstallProgress reads to hide the page; the node is not used.
 */
#include "ui/create_dialog_install_progress.h"

#include "base/logging.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/dialog/page_util.h"
#include "ui/dialog/page_table.h"

namespace ui {

void CreateDialogInstallProgress::Run(task_object::RuntimeObject*) {
  HWND hWnd = CreateProgressPageAlone();
  DCHECK(hWnd);
  setup::StoreWindowProperty(setup::kInstallProgressDialogHandleKey, hWnd);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::CreateDialogInstallProgress, "CreateDialogInstallProgress")
