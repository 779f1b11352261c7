/*
 * Creates every wizard page in order, stores each handle under its entry in kPageHandleProperties,
 * and registers each page with the keyboard hook. It then sets the change state to First.
 */
#include "ui/create_dialog_queue.h"

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/dialog/page_util.h"
#include "ui/dialog/keyboard_hook.h"
#include "ui/dialog/page_table.h"
#include "ui/skin/wizard_state.h"

namespace ui {

void CreateDialogQueue::Run(task_object::RuntimeObject*) {
  // No page is current until ChangeDialog sees the First state set below and shows page 0.
  SetCurrentPageIndex(-1);
  for (int index = 0; index < kWizardPageCount; ++index) {
    HWND hWnd = CreatePage(index);
    DCHECK(hWnd);
    setup::StoreWindowProperty(kPageHandleProperties[index], hWnd);
    RegisterKeyboardHookWindow(hWnd);
  }
  setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateFirst);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::CreateDialogQueue, "CreateDialogQueue")
