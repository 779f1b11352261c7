/*
 * Creates a folder and any missing parents, giving the outermost folder it makes a fixed protected
 * access list that those below it inherit. The walk upward stops at the first existing folder, at
 * a root or at an empty string, and the folders found are then created outermost first.
 */
#include "util/file_security/program_folder_win.h"

#include <windows.h>
#include <sddl.h>

#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "util/file_security/security_win.h"

namespace file_security {

const wchar_t kProgramFolderAccessList[] =
    L"D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)";

namespace {

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

bool CreateProgramFolder(const std::wstring& path) {
  // The missing folders, innermost first.
  std::vector<std::wstring> missing;
  for (std::wstring folder = base::StripTrailingSeparators(path);
       !folder.empty() && !base::IsRootPath(folder) && !IsFolder(folder);
       folder = base::DirName(folder)) {
    missing.push_back(folder);
  }
  // Nothing missing means the stripped path is already a folder, a root or empty; the result then
  // only reports whether |path| is a folder.
  if (missing.empty()) return IsFolder(path);

  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
          kProgramFolderAccessList, SDDL_REVISION_1, &descriptor, nullptr)) {
    LOG(ERROR) << "access list for " << base::WideToUTF8(path)
               << " not made, ErrorID = " << ::GetLastError();
    return false;
  }
  const internal::ScopedLocalMemory owned(descriptor);
  // The descriptor is only read while a folder is created, and |owned| frees it on every return
  // after this point.
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const bool topmost = folder == missing.rbegin();
    // A topmost folder someone else made meanwhile has their list: refused.
    if (!::CreateDirectoryW(folder->c_str(), topmost ? &attributes : nullptr) &&
        (topmost || ::GetLastError() != ERROR_ALREADY_EXISTS)) {
      LOG(ERROR) << "create folder " << base::WideToUTF8(*folder)
                 << " failed, ErrorID = " << ::GetLastError();
      return false;
    }
    if (topmost)
      LOG(INFO) << "created " << base::WideToUTF8(*folder) << " with its own access list";
  }
  return IsFolder(path);
}

}  // namespace file_security
