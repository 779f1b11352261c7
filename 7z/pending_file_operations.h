#ifndef SEVENZ_PENDING_FILE_OPERATIONS_H_
#define SEVENZ_PENDING_FILE_OPERATIONS_H_

#include <string>
#include <string_view>
#include <vector>

namespace install {

// One reboot-time file operation: a rename (target set), a replacement
// (target starting with "!") or a delete (empty target).
struct PendingFileOperation {
  std::wstring source;
  std::wstring target;
};

// Reads the raw REG_MULTI_SZ text of "PendingFileRenameOperations" (the
// strings with their terminators, as UTF-16 code units) as (source, target)
// pairs. Targets may be empty, so the list cannot be split at the first
// empty string.
std::vector<PendingFileOperation> ParsePendingFileOperations(
    std::u16string_view raw);
// The raw value for |operations|: each string terminated, one more
// terminator at the end.
std::u16string SerializePendingFileOperations(
    const std::vector<PendingFileOperation>& operations);
// Drops the operations whose source is |install_path| or lies below it,
// keeping the others in order. Paths compare without case, with '/' as '\\'
// and without the system's "\\??\\" prefix; "D:\\Vela" never takes
// "D:\\Vela2\\...". A drive or share root as |install_path| drops nothing:
// the operations of every other program on it would go too.
std::vector<PendingFileOperation> DropOperationsBelow(
    const std::vector<PendingFileOperation>& operations,
    const std::wstring& install_path);

// Removes from the machine's pending reboot-time operations every one
// whose source is |install_path| or lies below it (as DropOperationsBelow),
// so that a scheduled delete of an earlier run cannot remove the files about
// to be installed. Operations of other programs are kept. Windows only.
void ClearPendingFileOperationsBelow(const std::wstring& install_path);

}  // namespace install

#endif  // SEVENZ_PENDING_FILE_OPERATIONS_H_
