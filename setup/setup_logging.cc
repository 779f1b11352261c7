#include "setup/setup_logging.h"

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace setup {

bool InitSetupLogging() {
  std::wstring log_file;
  if (!SetupContext::GetWString(setup::kLogFileKey, &log_file) || log_file.empty()) {
    std::wstring log_path;
    SetupContext::GetWString(setup::kLogPathKey, &log_path);
    log_file = base::JoinPath(log_path, kSetupLogFileName);
  } else {
    // A folder of the administrator's choosing may not exist yet; when it
    // cannot be made, opening the file fails and says so.
    base::CreateDirectoryAndParents(base::DirName(log_file));
  }
  SetupContext::SetWString(setup::kLogFileKey, log_file);

  logging::LoggingSettings settings;
  settings.logging_dest = logging::LOG_TO_ALL;
  settings.log_file = log_file;
  settings.lock_log = logging::LOCK_LOG_FILE;
  settings.delete_old = logging::APPEND_TO_OLD_LOG_FILE;
  settings.dcheck_state = logging::DISABLE_DCHECK;
  const bool file_ok = logging::InitLogging(settings);
  logging::SetLogItems(true, true, true, true);
  return file_ok;
}

}  // namespace setup
