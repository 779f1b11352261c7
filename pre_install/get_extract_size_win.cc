/*
 * Finds the product-files payload in this executable and has the 7z code probe its unpacked size
 * without extracting it. A missing payload is logged and returns before probing.
 */
#include "pre_install/get_extract_size.h"

#include "7z/get_size_callback.h"
#include "base/logging.h"
#include "7z/payload_resource.h"
#include "setup/resource_ids.h"
#include "task/task_factory.h"

namespace pre_install {

void GetExtractSize::Run(task_object::RuntimeObject*) {
  HRSRC payload = _7z::FindPayload(IDR_PAYLOAD_FILES);
  if (!payload) {
    LOG(ERROR) << "can't open IDR_MSI1";
    DCHECK(false);
    return;
  }
  // A failed probe is only logged; nothing is written to the setup context here.
  if (!_7z::ProbeExtractSize(::GetModuleHandleW(nullptr), payload))
    LOG(ERROR) << "the unpacked size of the product files is unknown";
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::GetExtractSize, "GetExtractSize")
