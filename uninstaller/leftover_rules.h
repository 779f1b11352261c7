#ifndef UNINSTALLER_LEFTOVER_RULES_H_
#define UNINSTALLER_LEFTOVER_RULES_H_

#include <string>
#include <string_view>
#include <vector>

#include "registry_document/registry_document.h"
#include "uninstall_record/uninstall_record_reader.h"

namespace uninstaller {

// Which of the things the setup leaves outside the record's rows the
// uninstaller may take away. The record lies in a folder an ordinary user
// may be able to write, so a row of its "Created" section counts only
// where the setup can have made it; everything else is refused (a WARNING
// line with the reason) and left alone. Portable and lexical: whether a
// folder or key is empty is the Windows side's to see, just before it goes.

// Where the setup can have created folders besides what it installs: the
// folders above |item| and below |top| (both strictly; an empty |top| is
// the drive's root, which never counts itself).
struct CreatedFolderChain {
  std::wstring item;
  std::wstring top;
};

// The created folders that lie on one of |chains|, deepest first, so that
// one emptied by the removal of the folder below it goes too. The setup's
// chains: the installation folder's (up to the drive) and the Quick Launch
// link's (up to the roaming application data).
std::vector<std::wstring> RemovableCreatedFolders(
    const std::vector<std::wstring>& folders,
    const std::vector<CreatedFolderChain>& chains);

// The created keys that lie above a key of |document_keys| (strictly, same
// root, whole names, any case), deepest first.
std::vector<install::RecordKey> RemovableCreatedKeys(
    const std::vector<install::RecordKey>& keys,
    const std::vector<install::RegistryKeyName>& document_keys);

// The program an autostart command line starts: the quoted first part, or
// the text up to the first blank. Empty when there is none.
std::wstring AutostartProgram(std::wstring_view command);

}  // namespace uninstaller

#endif  // UNINSTALLER_LEFTOVER_RULES_H_
