/*
 * Decides whether a path this setup extracted may be used. It looks up the digest recorded for
 * that path, opens the file so that others may only read it, hashes the open handle, and keeps the
 * handle only when the two digests match. Each refusal logs one ERROR line and leaves no file
 * held.
 */
#include "util/extracted_files/verified_file_win.h"

#include <windows.h>

#include <optional>

#include "base/logging.h"
#include "base/sha256.h"
#include "base/sha256_file_win.h"
#include "base/utf_string_conversions.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace extracted_files {

bool VerifiedFile::Open(const std::wstring& path) {
  // Any file held by an earlier Open is released first, so a failing call leaves nothing held.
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
  // Hashing goes through the held handle rather than the path, so the bytes checked are those of
  // the file that stays locked.
  const std::optional<base::FileSha256> read = base::Sha256OfOpenFile(file.Get());
  if (!read) {
    LOG(ERROR) << name << " cannot be read for its check, ErrorID = " << ::GetLastError()
               << ": not used";
    return false;
  }
  if (read->digest != *expected) {
    LOG(ERROR) << name << " changed since it was extracted: SHA-256 "
               << base::Sha256ToHex(*expected) << " extracted, "
               << base::Sha256ToHex(read->digest) << " found: not used";
    return false;
  }
  file_ = std::move(file);
  return true;
}

}  // namespace extracted_files
