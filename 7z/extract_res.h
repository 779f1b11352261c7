#ifndef SEVENZ_EXTRACT_RES_H_
#define SEVENZ_EXTRACT_RES_H_

#include <windows.h>

#include <string>

namespace _7z {

// Extracts every item of the 7z archive in |resource| of |module| below
// |output_directory| (created when missing), replacing files already there.
// The archive is read in place. False when the archive cannot be opened or
// an item cannot be written; the log says why. Call on the thread that may
// block for the whole extraction ("File").
bool ExtractRes(HMODULE module, HRSRC resource,
                const std::wstring& output_directory);

}  // namespace _7z

#endif  // SEVENZ_EXTRACT_RES_H_
