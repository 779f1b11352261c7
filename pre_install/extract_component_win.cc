/*
 * Unpacks the components payload from this executable's own resources into the folder stored under
 * the setup's temp-path key, then records ResultOK or ResultFailed for a later task to read. A
 * missing path, a missing resource or a failed extraction each record ResultFailed.
 */
#include "pre_install/extract_component.h"

#include <string>

#include "7z/extract_res.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "7z/payload_resource.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

void ExtractComponent::Run(task_object::RuntimeObject*) {
  std::wstring directory;
  const bool result =
      setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &directory);
  // A DCHECK stops only debug builds. Elsewhere the "result &&" below skips extraction when no
  // path is stored.
  DCHECK(result);
  HRSRC payload = _7z::FindPayload(IDR_PAYLOAD_COMPONENTS);
  // Short-circuit order keeps ExtractRes from being called with an empty folder or a null
  // resource.
  const bool extracted =
      result && payload &&
      _7z::ExtractRes(::GetModuleHandleW(nullptr), payload, directory);
  if (extracted)
    LOG(INFO) << "components extracted to " << base::WideToUTF8(directory);
  else
    LOG(ERROR) << "component extract fail";
  setup::SetupContext::SetString(setup::kComponentExtractResultKey,
                                 extracted ? setup::kResultOK : setup::kResultFailed);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::ExtractComponent, "ExtractComponent")
