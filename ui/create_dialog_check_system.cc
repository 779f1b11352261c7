/*
 * Creates the check-system window and stores its handle under the check-system handle key; the
 * node is not used, and a null handle is caught only by the debug check.
 */
#include "ui/create_dialog_check_system.h"

#include "base/logging.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/dialog/check_system_dialog.h"
#include "ui/dialog/page_util.h"

namespace ui {

void CreateDialogCheckSystem::Run(task_object::RuntimeObject*) {
  HWND hWnd = CreateCheckSystemDialog();
  DCHECK(hWnd);
  setup::StoreWindowProperty(setup::kDialogCheckSystemHandleKey, hWnd);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::CreateDialogCheckSystem, "CreateDialogCheckSystem")
