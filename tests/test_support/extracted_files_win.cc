/*
 * Hashes the file with SHA-256 and records that digest in the process-wide extracted-file store,
 * as extraction would.
 */
#include "tests/test_support/extracted_files_win.h"

#include <optional>

#include "base/sha256_file_win.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace test {

bool RecordAsExtracted(const std::wstring& path) {
  const std::optional<base::FileSha256> read = base::Sha256OfFile(path);
  if (!read) return false;
  extracted_files::ExtractedFileDigests::GetInstance()->Record(path, read->digest);
  return true;
}

}  // namespace test
