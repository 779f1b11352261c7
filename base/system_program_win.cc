/*
 * Joins a file name to the folder GetSystemDirectoryW reports, or logs and returns empty.
 */
#include "base/system_program_win.h"

#include <windows.h>

#include "base/logging.h"
#include "base/path_util.h"

namespace base {

std::wstring SystemProgramPath(std::wstring_view file_name) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more means the buffer was too small.
  if (length == 0 || length >= MAX_PATH) {
    LOG(ERROR) << "system folder not found, ErrorID = " << ::GetLastError();
    return std::wstring();
  }
  return JoinPath(std::wstring_view(folder, length), file_name);
}

}  // namespace base
