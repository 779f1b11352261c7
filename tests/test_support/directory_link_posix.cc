/*
 * Makes a directory symbolic link on POSIX hosts, turning the wide Windows-style paths into UTF-8
 * with forward slashes first.
 */
#include "tests/test_support/directory_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include "base/utf_string_conversions.h"

namespace test {

namespace {

std::string Native(const std::wstring& path) {
  std::string native = base::WideToUTF8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace

bool MakeDirectoryLink(const std::wstring& link, const std::wstring& target) {
  if (::symlink(Native(target).c_str(), Native(link).c_str()) != 0)
    return false;
  struct stat info;
  // lstat rather than stat, so the link itself is checked and not the folder it points to.
  return ::lstat(Native(link).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace test
