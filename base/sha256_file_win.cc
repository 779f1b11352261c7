/*
 * Hashes a file by reading it in fixed chunks through one handle, feeding each chunk to Sha256 and
 * counting the bytes read. Sha256OfFile opens the path with wide sharing and passes its handle to
 * Sha256OfOpenFile. Because closing the handle keeps GetLastError(), a failed open or read stays
 * readable by the caller.
 */
#include "base/sha256_file_win.h"

#include <vector>

#include "base/scoped_handle_win.h"

namespace base {
namespace {

// For example, a 1,000,000-byte file takes three full reads, one of 213,568 bytes, and a last read
// returning 0.
constexpr DWORD kReadChunk = 256 * 1024;

}  // namespace

std::optional<FileSha256> Sha256OfOpenFile(HANDLE file) {
  Sha256 hash;
  FileSha256 result;
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    DWORD read = 0;
    // Reading starts at the handle's current position. A zero-byte read marks the end, and a
    // failed read ends with no result.
    if (!::ReadFile(file, buffer.data(), kReadChunk, &read, nullptr)) return std::nullopt;
    if (read == 0) break;
    hash.Update(buffer.data(), read);
    result.size += read;
  }
  result.digest = hash.Finish();
  return result;
}

std::optional<FileSha256> Sha256OfFile(const std::wstring& path) {
  // Sharing for read, write and delete lets the file be opened even while others hold it, and the
  // sequential-scan flag suits the front-to-back read.
  ScopedHandle file(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsValid()) return std::nullopt;
  // The handle closes after hashing, and any read error set in GetLastError() survives the close.
  return Sha256OfOpenFile(file.Get());
}

}  // namespace base
