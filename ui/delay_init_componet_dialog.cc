/*
 * Looks up the wizard page named by the task node's parameter and, when that page's window exists,
 * sends it WM_SETUP_DELAY_INIT synchronously; it is registered under the name DelayInitDialog.
 */
#include "ui/delay_init_componet_dialog.h"

#include "base/logging.h"
#include "task/runtime_object.h"
#include "task/task_factory.h"
#include "ui/dialog/page_table.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/wizard_state.h"

namespace ui {

void DelayInitDialog::Run(task_object::RuntimeObject* node) {
  const int index = PageIndexByName(node->GetParam());
  DCHECK(index);
  if (HWND page = WizardPageAt(index).window) ::SendMessageW(page, WM_SETUP_DELAY_INIT, 0, 0);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::DelayInitDialog, "DelayInitDialog")
