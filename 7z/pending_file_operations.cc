#include "7z/pending_file_operations.h"

#include "base/case_conversion.h"

namespace install {

namespace {

// The string at |*pos| up to its terminator (or the end of |raw|); moves
// |*pos| past the terminator.
std::wstring TakeString(std::u16string_view raw, size_t* pos) {
  size_t end = raw.find(u'\0', *pos);
  if (end == std::u16string_view::npos)
    end = raw.size();
  std::wstring text(raw.begin() + *pos, raw.begin() + end);
  *pos = end + 1;
  return text;
}

}  // namespace

std::vector<PendingFileOperation> ParsePendingFileOperations(
    std::u16string_view raw) {
  std::vector<PendingFileOperation> operations;
  size_t pos = 0;
  while (pos < raw.size()) {
    PendingFileOperation operation;
    operation.source = TakeString(raw, &pos);
    // A source is never empty: an empty string here is the list's end.
    if (operation.source.empty())
      break;
    if (pos < raw.size())
      operation.target = TakeString(raw, &pos);
    operations.push_back(std::move(operation));
  }
  return operations;
}

std::u16string SerializePendingFileOperations(
    const std::vector<PendingFileOperation>& operations) {
  std::u16string raw;
  for (const PendingFileOperation& operation : operations) {
    raw.append(operation.source.begin(), operation.source.end());
    raw.push_back(u'\0');
    raw.append(operation.target.begin(), operation.target.end());
    raw.push_back(u'\0');
  }
  raw.push_back(u'\0');
  return raw;
}

std::vector<PendingFileOperation> DropOperationsBelow(
    const std::vector<PendingFileOperation>& operations,
    const std::wstring& install_path) {
  const std::wstring lower_install = base::WideToLower(install_path);
  std::vector<PendingFileOperation> kept;
  for (const PendingFileOperation& operation : operations) {
    if (base::WideToLower(operation.source).find(lower_install) == std::wstring::npos)
      kept.push_back(operation);
  }
  return kept;
}

}  // namespace install
