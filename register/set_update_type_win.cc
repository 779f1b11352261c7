/*
 * Copies the integer setup value "SetUpdateType" into the current user's product key as the DWORD
 * nUpdateType when the task runs, and is registered under that task name.
 */
#include "register/set_update_type.h"

#include <windows.h>

#include <cstdint>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace registry {
namespace {

constexpr wchar_t kUpdateTypeValue[] = L"nUpdateType";

}  // namespace

void SetUpdateType::Run(task_object::RuntimeObject*) {
  int32_t update_type = 0;
  if (!setup::SetupContext::GetInt(setup::kSetUpdateTypeKey, &update_type)) {
    DCHECK(false);
    LOG(ERROR) << "no SetUpdateType: nUpdateType left as it is";
    return;
  }
  base::RegKey key;
  LONG result = key.Create(HKEY_CURRENT_USER, setup::kProductKey, KEY_WRITE);
  if (result == ERROR_SUCCESS)
    result = key.WriteDword(kUpdateTypeValue, static_cast<uint32_t>(update_type));
  // One check logs either a failed Create or a failed write, with the error code of the step that
  // failed.
  if (result != ERROR_SUCCESS)
    LOG(ERROR) << "write nUpdateType failed, ErrorID = " << result;
}

}  // namespace registry

REGISTER_TASK_CLASS(registry::SetUpdateType, "SetUpdateType")
