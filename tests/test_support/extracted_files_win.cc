#include "tests/test_support/extracted_files_win.h"

#include <optional>

#include "util/extracted_files/extracted_file_digests.h"
#include "util/extracted_files/verified_file_win.h"

namespace test {

bool RecordAsExtracted(const std::wstring& path) {
  const std::optional<base::Sha256Digest> digest = extracted_files::DigestOfFile(path);
  if (!digest) return false;
  extracted_files::ExtractedFileDigests::GetInstance()->Record(path, *digest);
  return true;
}

}  // namespace test
