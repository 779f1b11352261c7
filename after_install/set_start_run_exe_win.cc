/*
 * Writes or deletes the autostart value in the current user's Run key according to the
 * NeedStartRunExe choice, reading InstallPath only when it writes.
 */
#include "after_install/set_start_run_exe.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace after_install {

void SetStartRunExe::Run(task_object::RuntimeObject*) {
  std::string choice;
  setup::SetupContext::GetString(setup::kNeedStartRunExeKey, &choice);
  // Only an exact "true" or "false" acts; "TRUE", empty or unset returns before the key is opened.
  if (choice != setup::kTrue && choice != setup::kFalse) return;

  base::RegKey key;
  LONG status = key.Open(HKEY_CURRENT_USER, setup::kRunKey,
                         KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
  if (status != ERROR_SUCCESS) {
    LOG(ERROR) << "open reg key: HKCU\\" << base::WideToUTF8(setup::kRunKey)
               << " failed, ErrorID = " << status;
    return;
  }

  if (choice == setup::kFalse) {
    status = key.DeleteValue(setup::kAutostartValue);
    // ERROR_FILE_NOT_FOUND means the value was already absent, which is the wanted result.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
      LOG(ERROR) << "delete autostart value failed, ErrorID = " << status;
    return;
  }

  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  if (install_path.empty()) {
    LOG(ERROR) << "no install path: autostart not set";
    return;
  }
  const std::wstring command =
      L"\"" + base::JoinPath(install_path, setup::kClientExe) + L"\" /background";
  std::wstring current;
  key.ReadString(setup::kAutostartValue, &current);
  // An exactly equal value is not rewritten, so its registry type is kept.
  if (current == command) return;
  status = key.WriteString(setup::kAutostartValue, command);
  if (status != ERROR_SUCCESS)
    LOG(ERROR) << "set autostart value failed, ErrorID = " << status;
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::SetStartRunExe, "SetStartRunExe")
