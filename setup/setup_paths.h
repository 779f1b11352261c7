#ifndef SETUP_SETUP_PATHS_H_
#define SETUP_SETUP_PATHS_H_

#include <string>

namespace setup {

// Computes the well-known paths and stores them in the setup context
// ("AppdataPath", "LogPath", "SetupTempPath", "SystemPath"; the folders'
// names are in setup/product_names.h), creating the log and temp folders (a
// plain file in the way is replaced by the folder).
// Reads the shell folders of the current user on Windows.
void InitSetupPaths();

// The portable part of InitSetupPaths, from folders already known.
void InitSetupPathsFrom(const std::wstring& appdata_path,
                        const std::wstring& system_path);

}  // namespace setup

#endif  // SETUP_SETUP_PATHS_H_
