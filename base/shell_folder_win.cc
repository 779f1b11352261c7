/*
 * Looks up a shell folder with SHGetFolderPathW, optionally asking the shell to create it when
 * missing, and returns the path without trailing separators, or an empty string and an ERROR log
 * line on failure.
 */
#include "base/shell_folder_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/logging.h"
#include "base/path_util.h"

namespace base {

std::wstring ShellFolderPath(int csidl, IfFolderMissing missing) {
  const int folder =
      missing == IfFolderMissing::kCreate ? csidl | CSIDL_FLAG_CREATE : csidl;
  wchar_t path[MAX_PATH] = {};
  const HRESULT hr =
      ::SHGetFolderPathW(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path);
  if (FAILED(hr)) {
    LOG(ERROR) << "SHGetFolderPath(" << csidl << ") failed, ErrorID = "
               << static_cast<unsigned long>(hr);
    return std::wstring();
  }
  return StripTrailingSeparators(path);
}

}  // namespace base
