#include "base/file_util.h"

namespace base {

bool EnsureDirectory(const std::wstring& path, uint32_t* error) {
  if (DirectoryExists(path)) return true;
  if (PathExists(path) && !DeleteFileNonRecursive(path)) {
    if (error) *error = LastSystemError();
    return false;
  }
  return CreateDirectoryAndParents(path, error);
}

}  // namespace base
