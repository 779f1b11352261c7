#ifndef UNINSTALLER_PAYLOAD_RECORD_WIN_H_
#define UNINSTALLER_PAYLOAD_RECORD_WIN_H_

#include <string>

#include "uninstall_record/uninstall_record_reader.h"

namespace uninstaller {

// For an installation whose uninstall record is gone (an installation cut
// short, a record the user deleted): the record the setup writes, made
// from what this executable carries instead: the payload's file list
// (payload_file_list.h), the files of the installation folder only; the
// registry document's keys and values; the registration document's
// modules. What the setup created besides (the "Created" section, the
// copies in the user's folders) is not known and stays.
//
// Only for the installation the system has: false, logged, unless the
// product key's "Install" names |install_path|, or when a document this
// executable carries cannot be read.
bool RecordFromPayload(const std::wstring& install_path, install::UninstallRecord* record);

}  // namespace uninstaller

#endif  // UNINSTALLER_PAYLOAD_RECORD_WIN_H_
