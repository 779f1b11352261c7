/*
 * Copies libraries from an extraction folder into a target folder in two passes. The first pass
 * returns false before any copy if a name is missing in the source or the source folder is empty.
 * The second pass copies each library that VerifiedFile opens, comparing versions from
 * ReadFileVersion when the target already has the file.
 */
#include "7z/library_update_win.h"

#include <windows.h>

#include "7z/file_version.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "util/extracted_files/verified_file_win.h"

namespace install {

bool CopyNewerLibraries(const std::wstring& from_dir, const std::wstring& to_dir,
                        const std::vector<std::wstring>& names) {
  // An empty |names| passes both loops and returns true.
  for (const std::wstring& name : names) {
    if (from_dir.empty() || !base::PathExists(base::JoinPath(from_dir, name))) {
      LOG(INFO) << "library " << base::WideToUTF8(name) << " not in "
                << base::WideToUTF8(from_dir) << ", nothing copied";
      return false;
    }
  }
  for (const std::wstring& name : names) {
    const std::wstring source = base::JoinPath(from_dir, name);
    const std::wstring destination = base::JoinPath(to_dir, name);
    extracted_files::VerifiedFile verified;
    if (!verified.Open(source)) continue;
    if (!base::PathExists(destination)) {
      ::CopyFileW(source.c_str(), destination.c_str(), FALSE);
      continue;
    }
    const _7z::FileVersion ours = _7z::ReadFileVersion(source);
    const _7z::FileVersion theirs = _7z::ReadFileVersion(destination);
    // Equal versions keep the target file, so a rerun with the same libraries copies nothing.
    if (!ours.IsNewerThan(theirs)) {
      LOG(INFO) << base::WideToUTF8(destination) << " " << theirs.ToString()
                << " kept (ours " << ours.ToString() << ")";
      continue;
    }
    if (!::CopyFileW(source.c_str(), destination.c_str(), FALSE))
      LOG(ERROR) << "CopyFile " << base::WideToUTF8(source) << " to "
                 << base::WideToUTF8(destination) << " failed, ErrorID = "
                 << ::GetLastError();
  }
  return true;
}

}  // namespace install
