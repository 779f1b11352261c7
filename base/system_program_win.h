#ifndef BASE_SYSTEM_PROGRAM_WIN_H_
#define BASE_SYSTEM_PROGRAM_WIN_H_

#include <string>
#include <string_view>

namespace base {

// The full path of the system's own program |file_name| ("msiexec.exe") in
// the system folder (GetSystemDirectoryW), empty (logged) when the folder
// cannot be read. A bare name would be searched for in the setup's own
// folder and the current folder first, where anybody may have put a
// program of that name for the elevated setup to start. Any thread.
std::wstring SystemProgramPath(std::wstring_view file_name);

}  // namespace base

#endif  // BASE_SYSTEM_PROGRAM_WIN_H_
