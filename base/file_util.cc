/*
 * Portable folder helpers built on per-platform primitives. Each one climbs a path with DirName
 * and DirectoryExists, then creates what is missing top first through CreateOneDirectory.
 */
#include "base/file_util.h"

#include "base/path_util.h"

namespace base {

namespace internal {
// Creates one folder whose parent exists. True if it exists afterwards,
// also when another process made it first.
bool CreateOneDirectory(const std::wstring& path, uint32_t* error);
}  // namespace internal

bool CreateDirectoryAndParents(const std::wstring& path, uint32_t* error) {
  const std::wstring target = StripTrailingSeparators(path);
  if (DirectoryExists(target)) return true;
  const std::wstring parent = DirName(target);
  // The recursion stops when DirName gives nothing or hands the same path back, as at a root;
  // otherwise the parent is made before its child.
  if (!parent.empty() && parent != target &&
      !CreateDirectoryAndParents(parent, error)) {
    return false;
  }
  return internal::CreateOneDirectory(target, error);
}

std::vector<std::wstring> MissingFolders(const std::wstring& path) {
  std::vector<std::wstring> missing;
  for (std::wstring folder = StripTrailingSeparators(path);
       !folder.empty() && !DirectoryExists(folder); folder = DirName(folder)) {
    // Inserting at the front keeps the list top first while the loop climbs from the leaf.
    missing.insert(missing.begin(), folder);
    // A missing path that is its own parent would otherwise repeat forever.
    if (DirName(folder) == folder) break;
  }
  return missing;
}

bool EnsureDirectory(const std::wstring& path, uint32_t* error) {
  if (DirectoryExists(path)) return true;
  if (PathExists(path) && !DeleteFileNonRecursive(path)) {
    if (error) *error = LastSystemError();
    return false;
  }
  return CreateDirectoryAndParents(path, error);
}

}  // namespace base
