#include <windows.h>
#include <shlobj.h>

#include "base/logging.h"
#include "setup/setup_paths.h"

namespace setup {

void InitSetupPaths() {
  wchar_t appdata[MAX_PATH] = {};
  const HRESULT hr = ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr,
                                        SHGFP_TYPE_CURRENT, appdata);
  // Without the folder the derived paths become relative ones, below the
  // current directory.
  if (FAILED(hr)) {
    LOG(ERROR) << "SHGetFolderPath(CSIDL_APPDATA) failed, ErrorID = "
               << static_cast<unsigned long>(hr);
    appdata[0] = L'\0';
  }
  wchar_t system[MAX_PATH] = {};
  if (!::GetSystemDirectoryW(system, MAX_PATH)) {
    LOG(ERROR) << "GetSystemDirectory failed, ErrorID = " << ::GetLastError();
  }
  InitSetupPathsFrom(appdata, system);
}

}  // namespace setup
