/*
 * Unpacks the downloader payload from this executable's resources into the folder under the
 * downloader temp-path key and checks that the expected program exists there. It then adds that
 * program to the firewall's allowed applications and records ResultOK. A missing path, resource or
 * program, or a failed extraction, records ResultFailed and returns before the firewall step.
 */
#include "pre_install/extract_lumo_downloader.h"

#include <string>

#include "7z/extract_res.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "util/firewall/firewall_helper.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "7z/payload_resource.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace pre_install {

void ExtractLumoDownloader::Run(task_object::RuntimeObject*) {
  std::wstring directory;
  const bool result =
      setup::SetupContext::GetWString(setup::kLumoDownloaderTempPathKey, &directory);
  DCHECK(result);
  HRSRC payload = _7z::FindPayload(IDR_PAYLOAD_DOWNLOADER);
  // Short-circuit order means a missing path or resource never reaches ExtractRes.
  if (!result || !payload ||
      !_7z::ExtractRes(::GetModuleHandleW(nullptr), payload, directory)) {
    LOG(ERROR) << "LumoDownloader 解压失败";
    setup::SetupContext::SetString(setup::kLumoDownloaderExtractResultKey,
                                   setup::kResultFailed);
    return;
  }
  const std::wstring downloader = base::JoinPath(directory, setup::kSiblingSetupExName);
  // Extraction can succeed without producing a program of the expected name, so the file is
  // checked separately.
  if (!base::PathExists(downloader)) {
    DCHECK(false);
    LOG(ERROR) << "LumoDownloader 找不到文件";
    setup::SetupContext::SetString(setup::kLumoDownloaderExtractResultKey,
                                   setup::kResultFailed);
    return;
  }
  firewall::AuthorizeApplication(downloader, L"LumoSetupEX");
  // ResultOK is recorded whatever the firewall call did.
  setup::SetupContext::SetString(setup::kLumoDownloaderExtractResultKey, setup::kResultOK);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::ExtractLumoDownloader, "ExtractLumoDownloader")
