/*
 * Copies the two C runtime libraries from the component folder into the Windows system folder.
 * CopyNewerLibraries decides for each library whether it is copied.
 */
#include "install/install_vc10.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "7z/library_update_win.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace install {

void InstallVC10::Run(task_object::RuntimeObject*) {
  std::wstring components;
  const bool result =
      setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &components);
  DCHECK(result);
  // The buffer is zero-filled, so a failed GetSystemDirectoryW leaves an empty string rather than
  // garbage.
  wchar_t system_dir[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_dir, MAX_PATH);
  CopyNewerLibraries(components, system_dir, {L"msvcp100.dll", L"msvcr100.dll"});
}

}  // namespace install

REGISTER_TASK_CLASS(install::InstallVC10, "InstallVC10")
