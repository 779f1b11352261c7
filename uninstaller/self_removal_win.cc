#include "uninstaller/self_removal_win.h"

#include <windows.h>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// Deletes |path| (a file, or an empty folder) now, or schedules it.
bool DeleteNowOrAtRestart(const std::wstring& path, bool folder) {
  if (folder ? ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str())) {
    LOG(INFO) << "deleted " << Utf8(path);
    return true;
  }
  const DWORD error = ::GetLastError();
  if (!::MoveFileExW(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    LOG(ERROR) << "delete " << Utf8(path) << " failed, ErrorID = " << error
               << ", and scheduling it for the next restart failed, ErrorID = "
               << ::GetLastError();
    return false;
  }
  LOG(INFO) << Utf8(path) << " cannot be deleted now (ErrorID = " << error
            << "), deleted at the next restart";
  return true;
}

// True when |folder| holds nothing but |file_name| (or nothing at all).
bool HoldsOnly(const std::wstring& folder, const std::wstring& file_name) {
  WIN32_FIND_DATAW found;
  const std::wstring pattern = base::JoinPath(folder, L"*");
  base::ScopedFindHandle search(::FindFirstFileW(pattern.c_str(), &found));
  if (!search.IsValid()) return false;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (!base::EqualsIgnoringPathCase(name, file_name)) return false;
  } while (::FindNextFileW(search.Get(), &found));
  return true;
}

}  // namespace

bool RemoveSelf(const std::wstring& exe_path) {
  const std::wstring folder = base::DirName(exe_path);
  const bool keep_folder = !HoldsOnly(folder, base::BaseName(exe_path));
  bool ok = DeleteNowOrAtRestart(exe_path, false);
  if (keep_folder) {
    LOG(INFO) << "folder " << Utf8(folder)
              << " kept: it holds files the record does not list";
    return ok;
  }
  if (ok) ok = DeleteNowOrAtRestart(folder, true);
  return ok;
}

}  // namespace uninstaller
