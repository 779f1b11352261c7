#include "rollback/run_once_win.h"

#include <windows.h>

#include "base/logging.h"
#include "base/registry_key_win.h"

namespace rollback {

void WriteResumeEntry(const std::wstring& command) {
  base::RegKey key;
  LONG result = key.Create(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_SET_VALUE);
  if (result == ERROR_SUCCESS) result = key.WriteString(kResumeValueName, command);
  if (result != ERROR_SUCCESS)
    LOG(ERROR) << "RunOnce entry not written, ErrorID = " << result;
}

void RemoveResumeEntry() {
  base::RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_SET_VALUE) != ERROR_SUCCESS)
    return;
  const LONG result = key.DeleteValue(kResumeValueName);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    LOG(ERROR) << "RunOnce entry not removed, ErrorID = " << result;
}

}  // namespace rollback
