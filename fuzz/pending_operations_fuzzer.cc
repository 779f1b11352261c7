// The raw "PendingFileRenameOperations" value (the input as UTF-16LE code
// units). What is read writes back to a value that reads the same, and the
// clean-up only ever drops, never adds or reorders.
#include <string>
#include <vector>

#include "7z/pending_file_operations.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SameOperations(const std::vector<install::PendingFileOperation>& a,
                    const std::vector<install::PendingFileOperation>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].source != b[i].source || a[i].target != b[i].target) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string raw(size / 2, u'\0');
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const std::vector<install::PendingFileOperation> operations =
      install::ParsePendingFileOperations(raw);
  FUZZ_CHECK(SameOperations(operations, install::ParsePendingFileOperations(
                                            install::SerializePendingFileOperations(
                                                operations))));
  // The first operation's target stands for an install folder.
  const std::wstring install_path = operations.empty() ? L"" : operations[0].target;
  const std::vector<install::PendingFileOperation> kept =
      install::DropOperationsBelow(operations, install_path);
  size_t next = 0;
  for (const install::PendingFileOperation& operation : kept) {
    while (next < operations.size() && operations[next].source != operation.source)
      ++next;
    FUZZ_CHECK(next < operations.size());
    ++next;
  }
  return 0;
}
