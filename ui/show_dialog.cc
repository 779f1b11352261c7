#include "ui/show_dialog.h"

#include "base/logging.h"
#include "setup/window_property.h"
#include "task/runtime_object.h"
#include "task/task_factory.h"
#include "ui/dialog/page_util.h"

namespace ui {

void ShowDialog::Run(task_object::RuntimeObject* node) {
  HWND hWnd = setup::WindowFromProperty(node->GetParam().c_str());
  DCHECK(hWnd);
  // Painted with its controls at once: the tasks posted to this thread next
  // (the wizard's pages are built here) would otherwise keep the lower
  // priority paint messages waiting, and the window would stay half drawn.
  ShowWindowPainted(hWnd, nullptr);
}

}  // namespace ui

REGISTER_TASK_CLASS(ui::ShowDialog, "ShowDialog")
