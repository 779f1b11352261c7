#ifndef BASE_FILE_UTIL_H_
#define BASE_FILE_UTIL_H_

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Paths are wide, Windows-shaped strings everywhere in the program. Off
// Windows, '\\' is read as a separator so the portable code and its tests
// can use the same paths.

bool PathExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);

// Deletes a file (never a directory). True when nothing is left at |path|.
bool DeleteFileNonRecursive(const std::wstring& path);

// Creates |path| and every missing parent. True if the directory exists
// afterwards. On failure |*error| (if given) receives the system error.
bool CreateDirectoryAndParents(const std::wstring& path,
                               uint32_t* error = nullptr);

// The folders on the way to |path| (|path| included) that do not exist,
// top first: what CreateDirectoryAndParents(path) would make now.
std::vector<std::wstring> MissingFolders(const std::wstring& path);

// Makes sure |path| is a directory: a plain file in the way is deleted
// first, then the directory is created with its parents.
bool EnsureDirectory(const std::wstring& path, uint32_t* error = nullptr);

// Deletes a file or a whole folder tree. A junction or symbolic link in the
// tree (or at |path| itself) is removed as a link, never entered, so nothing
// outside the tree is touched. True when nothing is left.
bool DeletePathRecursively(const std::wstring& path);

// The system's folder for temporary files.
std::wstring GetTempDirectory();

// fopen() for a wide path; null on failure.
FILE* OpenFile(const std::wstring& path, const char* mode);

bool ReadFileToString(const std::wstring& path, std::string* contents);
bool WriteStringToFile(const std::wstring& path, std::string_view contents);

// The last system error (GetLastError / errno).
uint32_t LastSystemError();

}  // namespace base

#endif  // BASE_FILE_UTIL_H_
