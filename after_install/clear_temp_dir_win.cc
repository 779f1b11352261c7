/*
 * Deletes the folder named by each of three setup-context entries, recursively. A missing or empty
 * entry is skipped. A failed delete is only logged, so one folder that cannot go never stops the
 * others.
 */
#include "after_install/clear_temp_dir.h"

#include <windows.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace after_install {

void ClearTempDir::Run(task_object::RuntimeObject*) {
  for (const char* key :
       {setup::kLumoSetupTempPathKey, setup::kLumoDownloaderTempPathKey,
        setup::kLumoPCDetectorTempPathKey}) {
    std::wstring path;
    // An entry never written names no folder; an empty path would mean the
    // current folder.
    if (!setup::SetupContext::GetWString(key, &path) || path.empty()) continue;
    ::SetLastError(ERROR_SUCCESS);
    // The last error was cleared just before, so the logged code belongs to this delete and not to
    // an earlier call.
    if (!base::DeletePathRecursively(path)) {
      LOG(WARNING) << key << " folder stays: " << base::WideToUTF8(path) << ", error "
                   << ::GetLastError();
    }
  }
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::ClearTempDir, "ClearTempDir")
