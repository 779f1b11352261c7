#ifndef BASE_SHA256_FILE_WIN_H_
#define BASE_SHA256_FILE_WIN_H_

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "base/sha256.h"

namespace base {

// A file's SHA-256 (sha256.h) and size, read in chunks. Any thread.
struct FileSha256 {
  uint64_t size = 0;  // the bytes read
  Sha256Digest digest{};
};

// What |file| holds from its current position to its end, read through
// that handle: a caller that holds the file shared for reading only checks
// exactly what it holds. Nothing (GetLastError() set) when a read fails.
std::optional<FileSha256> Sha256OfOpenFile(HANDLE file);

// The file at |path| as it is now, read whoever else has it open. Nothing
// (GetLastError() set) when it cannot be opened or read.
std::optional<FileSha256> Sha256OfFile(const std::wstring& path);

}  // namespace base

#endif  // BASE_SHA256_FILE_WIN_H_
