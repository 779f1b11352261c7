/*
 * Stores the given appdata and system paths in the setup context and creates the log and temp
 * folders below appdata.
 */
#include "setup/setup_paths.h"

#include <cstdint>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace setup {

namespace {

void StoreFolder(const char* key, const std::wstring& path) {
  SetupContext::SetWString(key, path);
  uint32_t error = 0;
  // A folder that cannot be made is logged with its error code, but its path stays stored, so
  // later steps still read it.
  if (!base::EnsureDirectory(path, &error)) {
    LOG(ERROR) << "create directory " << base::WideToUTF8(path)
               << " failed, ErrorID = " << error;
  }
}

}  // namespace

void InitSetupPathsFrom(const std::wstring& appdata_path,
                        const std::wstring& system_path) {
  SetupContext::SetWString(setup::kAppdataPathKey, appdata_path);
  StoreFolder(setup::kLogPathKey, base::JoinPath(appdata_path, kLogFolder));
  StoreFolder(setup::kSetupTempPathKey, base::JoinPath(appdata_path, kSetupTempFolder));
  SetupContext::SetWString(setup::kSystemPathKey, system_path);
}

}  // namespace setup
