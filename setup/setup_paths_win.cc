#include <windows.h>
#include <shlobj.h>

#include "base/logging.h"
#include "base/shell_folder_win.h"
#include "setup/setup_paths.h"

namespace setup {

void InitSetupPaths() {
  // Without the folder the derived paths become relative ones, below the
  // current directory.
  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  wchar_t system[MAX_PATH] = {};
  if (!::GetSystemDirectoryW(system, MAX_PATH)) {
    LOG(ERROR) << "GetSystemDirectory failed, ErrorID = " << ::GetLastError();
  }
  InitSetupPathsFrom(appdata, system);
}

}  // namespace setup
