/*
 * POSIX versions of the file helpers, so the portable code and its tests run off Windows. Each
 * wide path goes through ToNative (UTF-8 with every backslash turned into a slash) before it
 * reaches stat, unlink, mkdir, std::filesystem or the file streams. Failures are reported through
 * errno, which LastSystemError returns.
 */
#include "base/file_util.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/path_util.h"
#include "base/utf_string_conversions.h"

namespace base {

namespace {

// The swap runs on UTF-8 bytes. A backslash byte never occurs inside a multibyte UTF-8 sequence,
// so only real separators change.
std::string ToNative(const std::wstring& path) {
  std::string native = WideToUTF8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace

uint32_t LastSystemError() { return static_cast<uint32_t>(errno); }

bool PathExists(const std::wstring& path) {
  struct stat info;
  return ::stat(ToNative(path).c_str(), &info) == 0;
}

bool DirectoryExists(const std::wstring& path) {
  struct stat info;
  return ::stat(ToNative(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool DeleteFileNonRecursive(const std::wstring& path) {
  // Files only: a directory is refused up front instead of being passed to unlink.
  if (DirectoryExists(path)) return false;
  // A path that is already gone counts as success, since nothing is left at it.
  return ::unlink(ToNative(path).c_str()) == 0 || errno == ENOENT;
}

namespace internal {

bool CreateOneDirectory(const std::wstring& path, uint32_t* error) {
  if (::mkdir(ToNative(path).c_str(), 0755) == 0) return true;
  // errno is saved before DirectoryExists, whose stat call may overwrite it.
  const int last = errno;
  // EEXIST caused by a plain file is still a failure; only an existing directory counts, which
  // also covers a folder another process made first.
  if (last == EEXIST && DirectoryExists(path)) return true;
  if (error) *error = static_cast<uint32_t>(last);
  return false;
}

}  // namespace internal

bool DeletePathRecursively(const std::wstring& path) {
  std::error_code error;
  // remove_all deletes a symbolic link itself without following it. Its error is dropped, and the
  // result is judged only by whether anything remains.
  std::filesystem::remove_all(ToNative(path), error);
  return !PathExists(path);
}

std::wstring GetTempDirectory() {
  return UTF8ToWide(std::filesystem::temp_directory_path().string());
}

FILE* OpenFile(const std::wstring& path, const char* mode) {
  return std::fopen(ToNative(path).c_str(), mode);
}

bool ReadFileToString(const std::wstring& path, std::string* contents) {
  std::ifstream in(ToNative(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  *contents = buffer.str();
  return true;
}

bool WriteStringToFile(const std::wstring& path, std::string_view contents) {
  std::ofstream out(ToNative(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  return static_cast<bool>(out);
}

}  // namespace base
