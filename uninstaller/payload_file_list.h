#ifndef UNINSTALLER_PAYLOAD_FILE_LIST_H_
#define UNINSTALLER_PAYLOAD_FILE_LIST_H_

#include <string>
#include <string_view>
#include <vector>

#include "7z/file_xml_parser.h"

namespace uninstaller {

// The product's file set as the uninstaller carries it, for an installation
// whose uninstall record is gone: the item list of the product's payload
// archive, written at build time (resource IDR_PAYLOAD_FILE_LIST, type
// "XML"):
//   <PayloadFiles><Dir path="Files\Bin"/><File path="Files\Bin\Vela.exe"/>...
// with the archive's item paths, folders and files.
struct PayloadItems {
  std::vector<std::wstring> files;
  std::vector<std::wstring> dirs;
};

// Reads the list; false (logged) when it does not parse or has no
// "PayloadFiles" root. Rows without a path are left out.
bool ParsePayloadFileList(std::string_view xml, PayloadItems* items);

// Where the files document puts the items that go to the installation
// folder (mappings to "$intallpath$..."), below |install_path|; items of
// the other destinations (the user's folders, Common Files, the system's)
// and those below a permanent path are left out: without a record, only
// the installation folder's own files are known to be the product's. An
// item that would leave its folder ("..", a drive) is left out too.
PayloadItems InstallFolderEntries(const PayloadItems& items,
                                  const _7z::FilesDocument& files_document,
                                  const std::wstring& install_path);

}  // namespace uninstaller

#endif  // UNINSTALLER_PAYLOAD_FILE_LIST_H_
