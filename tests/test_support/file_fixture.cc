/*
 * Thin wrappers over base file helpers that create missing parent folders before writing and turn
 * read failures into false or an empty string.
 */
#include "tests/test_support/file_fixture.h"

#include "base/file_util.h"
#include "base/path_util.h"

namespace test {

bool WriteFile(const std::wstring& path, std::string_view contents) {
  return base::CreateDirectoryAndParents(base::DirName(path)) &&
         base::WriteStringToFile(path, contents);
}

bool CopyInto(const std::wstring& from, const std::wstring& to) {
  std::string bytes;
  return base::ReadFileToString(from, &bytes) && WriteFile(to, bytes);
}

std::string ReadFileOrEmpty(const std::wstring& path) {
  std::string contents;
  // Cleared on failure so nothing the read may have left behind is returned.
  if (!base::ReadFileToString(path, &contents)) contents.clear();
  return contents;
}

}  // namespace test
