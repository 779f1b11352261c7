#include "uninstall/uninstall_task.h"

#include <windows.h>

#include <cstdint>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/skin/setup_messages.h"

namespace uninstall {

void UninstallTask::Run(task_object::RuntimeObject*) {
  HWND progress_page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  if (progress_page && ::IsWindow(progress_page))
    ::PostMessageW(progress_page, ui::WM_SETUP_PROGRESS_START, 0, 0);
  const bool result = setup::SetupContext::SetInt(
      setup::kStartInstallTickCountKey, static_cast<int32_t>(::GetTickCount()));
  DCHECK(result);
  if (!result) LOG(ERROR) << "StartInstallTickCount not stored";
}

}  // namespace uninstall

REGISTER_TASK_CLASS(uninstall::UninstallTask, "UninstallTask")
