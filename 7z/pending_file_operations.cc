#include "7z/pending_file_operations.h"

#include "base/path_util.h"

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

// |path| with '/' as '\\', without the "\\??\\" or "\\\\?\\" prefix the
// system writes (a UNC one given back its "\\\\") and without trailing
// separators, so that paths compare as paths.
std::wstring ComparablePath(std::wstring_view path) {
  std::wstring text = base::WithBackslashes(path);
  for (std::wstring_view prefix : {L"\\??\\", L"\\\\?\\"}) {
    if (text.starts_with(prefix)) {
      text.erase(0, prefix.size());
      if (base::EqualsIgnoringPathCase(std::wstring_view(text).substr(0, 4),
                                       L"UNC\\"))
        text.replace(0, 4, L"\\\\");
      break;
    }
  }
  while (!text.empty() && text.back() == L'\\')
    text.pop_back();
  return text;
}

// True for an empty path, a drive ("d:") or a share ("\\\\server\\share").
bool IsRoot(const std::wstring& comparable) {
  if (comparable.size() <= 2)
    return true;
  if (!comparable.starts_with(L"\\\\"))
    return false;
  const size_t server_end = comparable.find(L'\\', 2);
  return server_end == std::wstring::npos ||
         comparable.find(L'\\', server_end + 1) == std::wstring::npos;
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
  const std::wstring folder = ComparablePath(install_path);
  // A drive or share root holds every other program's files: none of its
  // pending operations can be told apart as ours, so all are kept.
  if (IsRoot(folder))
    return operations;
  std::vector<PendingFileOperation> kept;
  for (const PendingFileOperation& operation : operations) {
    const std::wstring source = ComparablePath(operation.source);
    if (!base::IsPathAtOrInside(source, folder))
      kept.push_back(operation);
  }
  return kept;
}

}  // namespace install
