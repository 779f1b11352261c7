#include "pre_install/extract_component.h"

#include <string>

#include "7z/extract_res.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "pre_install/payload_resource.h"
#include "setup/setup_context.h"
#include "task/task_factory.h"

namespace pre_install {

void ExtractComponent::Run(task_object::RuntimeObject*) {
  std::wstring directory;
  const bool result =
      setup::SetupContext::GetWString("LumoSetupTempPath", &directory);
  DCHECK(result);
  HRSRC payload = FindPayload(kComponentsPayload);
  const bool extracted =
      result && payload &&
      _7z::ExtractRes(::GetModuleHandleW(nullptr), payload, directory);
  if (extracted)
    LOG(INFO) << "components extracted to " << base::WideToUTF8(directory);
  else
    LOG(ERROR) << "component extract fail";
  setup::SetupContext::SetString("ComponentExtractResult",
                                 extracted ? "ResultOK" : "ResultFailed");
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::ExtractComponent, "ExtractComponent")
