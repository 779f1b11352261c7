#ifndef UTIL_FILE_SECURITY_PROGRAM_FOLDER_WIN_H_
#define UTIL_FILE_SECURITY_PROGRAM_FOLDER_WIN_H_

#include <string>

namespace file_security {

// The access list a folder of programs gets when the setup makes it where
// the inherited list would let ordinary users change it (directly below a
// drive, say): Administrators and SYSTEM full control, Users read and
// execute, inherited by everything below it, and protected from the
// parent's entries. In the system's text form (SDDL).
extern const wchar_t kProgramFolderAccessList[];

// Creates the folder |path| and its missing parents. The topmost folder it
// creates gets kProgramFolderAccessList; the ones below it inherit that.
// Existing folders keep their list. True when |path| is a folder afterwards;
// false, logged with the Win32 error, otherwise, also when the topmost
// folder appears meanwhile (made by another process, with its list).
bool CreateProgramFolder(const std::wstring& path);

}  // namespace file_security

#endif  // UTIL_FILE_SECURITY_PROGRAM_FOLDER_WIN_H_
