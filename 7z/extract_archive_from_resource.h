#ifndef SEVENZ_EXTRACT_ARCHIVE_FROM_RESOURCE_H_
#define SEVENZ_EXTRACT_ARCHIVE_FROM_RESOURCE_H_

#include <windows.h>

#include "7z/ifile_path_callback.h"
#include "util/file_security/file_security_helper.h"

namespace _7z {

class CExtractCallbackConsole;

// The main extraction: places every item of the 7z archive in |resource| of
// |module| where |rules| say (see CArchiveExtractCallback), reporting
// progress, errors and placed items to |console|. Set the console's
// progress notifier first. Opens the uninstall record at
// "InstallPath"\Uninstall.xml before the first item.
//
// S_OK when every item was placed (some perhaps only at the next reboot:
// then setup property "NeedRestart" is "true"). Otherwise the first failing
// HRESULT; "MessageError" then holds the text for the user, or is empty when
// the general extraction failure is the right thing to show (an archive that
// cannot be opened or is damaged: HRESULT_FROM_WIN32(ERROR_CRC) for a data
// or CRC error, ERROR_NOT_SUPPORTED for an unknown method). Runs on the
// calling thread for the whole extraction.
HRESULT ExtractArchiveFromResource(
    HMODULE module, HRSRC resource, CExtractCallbackConsole* console,
    IFilePathCallback* rules,
    file_security::AccessRightApi* access_api =
        file_security::SystemAccessRightApi());

}  // namespace _7z

#endif  // SEVENZ_EXTRACT_ARCHIVE_FROM_RESOURCE_H_
