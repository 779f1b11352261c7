#include "util/extracted_files/verified_file_win.h"

#include <windows.h>

#include <vector>

#include "base/logging.h"
#include "base/sha256.h"
#include "base/utf_string_conversions.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace extracted_files {

namespace {

constexpr DWORD kReadChunk = 256 * 1024;

// The digest of what |file| holds from its start, read through that handle.
std::optional<base::Sha256Digest> DigestOf(HANDLE file) {
  base::Sha256 hash;
  std::vector<char> buffer(kReadChunk);
  for (;;) {
    DWORD read = 0;
    if (!::ReadFile(file, buffer.data(), kReadChunk, &read, nullptr)) return std::nullopt;
    if (read == 0) return hash.Finish();
    hash.Update(buffer.data(), read);
  }
}

}  // namespace

std::optional<base::Sha256Digest> DigestOfFile(const std::wstring& path) {
  base::ScopedHandle file(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsValid()) return std::nullopt;
  return DigestOf(file.Get());
}

bool VerifiedFile::Open(const std::wstring& path) {
  file_.Close();
  const std::string name = base::WideToUTF8(path);
  const std::optional<base::Sha256Digest> expected =
      ExtractedFileDigests::GetInstance()->Find(path);
  if (!expected) {
    LOG(ERROR) << name << " was not extracted by this setup: not used";
    return false;
  }
  // Shared for reading only: from here on nobody writes, renames or deletes
  // it until we let go.
  base::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.IsValid()) {
    LOG(ERROR) << name << " cannot be held for its check, ErrorID = " << ::GetLastError()
               << ": not used";
    return false;
  }
  const std::optional<base::Sha256Digest> found = DigestOf(file.Get());
  if (!found) {
    LOG(ERROR) << name << " cannot be read for its check, ErrorID = " << ::GetLastError()
               << ": not used";
    return false;
  }
  if (*found != *expected) {
    LOG(ERROR) << name << " changed since it was extracted: SHA-256 "
               << base::Sha256ToHex(*expected) << " extracted, "
               << base::Sha256ToHex(*found) << " found: not used";
    return false;
  }
  file_ = std::move(file);
  return true;
}

}  // namespace extracted_files
