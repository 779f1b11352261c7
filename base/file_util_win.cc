/*
 * Windows versions of the file helpers, calling the wide Win32 file functions on the given paths
 * and reporting failures through GetLastError. DeletePathRecursively reads the top entry's
 * attributes and hands them to DeleteEntry. DeleteEntry walks a folder with FindFirstFileW and
 * FindNextFileW, empties it depth first and removes it afterwards. The attributes each find result
 * carries decide whether an entry is descended into, removed as a folder or deleted as a file.
 */
#include "base/file_util.h"

#include <windows.h>

#include "base/path_util.h"
#include "base/scoped_handle_win.h"

namespace base {

uint32_t LastSystemError() { return ::GetLastError(); }

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool DirectoryExists(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // The failure value is tested first, because INVALID_FILE_ATTRIBUTES has every bit set,
  // including the directory bit.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DeleteFileNonRecursive(const std::wstring& path) {
  if (::DeleteFileW(path.c_str())) return true;
  const DWORD error = ::GetLastError();
  // Nothing at the path and a missing parent folder both mean nothing is left, which is what the
  // caller asks for.
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

namespace internal {

bool CreateOneDirectory(const std::wstring& path, uint32_t* error) {
  if (::CreateDirectoryW(path.c_str(), nullptr)) return true;
  const DWORD last = ::GetLastError();
  // Another process may have created it between the check and the call.
  if (last == ERROR_ALREADY_EXISTS && DirectoryExists(path)) return true;
  if (error) *error = last;
  return false;
}

}  // namespace internal

namespace {

// Removes |path|, whose attributes are |attributes|. A junction or symbolic
// link is removed itself and never entered: what it points to may lie
// outside the tree being deleted.
void DeleteEntry(const std::wstring& path, DWORD attributes) {
  // A junction or a symbolic link to a folder carries the directory bit. It therefore skips the
  // walk below but is still removed with RemoveDirectoryW, which takes only the link's own entry.
  const bool directory = attributes & FILE_ATTRIBUTE_DIRECTORY;
  if (directory && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW entry;
    const std::wstring pattern = JoinPath(path, L"*");
    HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring_view name(entry.cFileName);
        // The find results include the folder's own . and .. entries, and recursing into them
        // would climb out of or loop on the folder.
        if (name == L"." || name == L"..") continue;
        DeleteEntry(JoinPath(path, name), entry.dwFileAttributes);
      } while (::FindNextFileW(find, &entry));
      ::FindClose(find);
    }
  }
  // This runs after the children are gone, because RemoveDirectoryW refuses a folder that still
  // has entries. Failures are not reported here; the caller checks what remains.
  if (directory)
    ::RemoveDirectoryW(path.c_str());
  else
    ::DeleteFileW(path.c_str());
}

}  // namespace

bool DeletePathRecursively(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  // Nothing is there already, so the path counts as deleted.
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  DeleteEntry(path, attributes);
  return !PathExists(path);
}

std::wstring GetTempDirectory() {
  wchar_t buffer[MAX_PATH + 1] = {};
  // The buffer holds MAX_PATH+1 characters and the call is given that size. A zero length on
  // failure yields an empty string, and any trailing separator is stripped to match the program's
  // other paths.
  const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
  return StripTrailingSeparators(std::wstring(buffer, length));
}

FILE* OpenFile(const std::wstring& path, const char* mode) {
  // Each char of the mode is widened on its own, which keeps ASCII modes such as "rb" intact.
  const std::wstring wide_mode(mode, mode + std::char_traits<char>::length(mode));
  return ::_wfopen(path.c_str(), wide_mode.c_str());
}

bool ReadFileToString(const std::wstring& path, std::string* contents) {
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
  if (!file.IsValid()) return false;
  contents->clear();
  char buffer[64 * 1024];
  DWORD read = 0;
  // A zero-byte read marks the end of the file, and each chunk of up to 64 KiB is appended in
  // turn.
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) &&
         read > 0) {
    contents->append(buffer, read);
  }
  return true;
}

bool WriteStringToFile(const std::wstring& path, std::string_view contents) {
  // CREATE_ALWAYS truncates an existing file, and no sharing is allowed while it is being written.
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
  if (!file.IsValid()) return false;
  DWORD written = 0;
  // The write counts as successful only if the call succeeds and every byte was written; a short
  // write is a failure.
  return ::WriteFile(file.Get(), contents.data(),
                     static_cast<DWORD>(contents.size()), &written, nullptr) &&
         written == contents.size();
}

}  // namespace base
