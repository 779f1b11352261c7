#ifndef BASE_PROCESS_LAUNCHER_WIN_H_
#define BASE_PROCESS_LAUNCHER_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/scoped_handle_win.h"

namespace base {

struct LaunchOptions {
  bool hidden = true;  // STARTF_USESHOWWINDOW with SW_HIDE
  // The arguments appended as written (BuildVerbatimCommandLine) instead of
  // quoted by the Windows rules (BuildCommandLine).
  bool arguments_verbatim = false;
  // Where the process handle goes; null: it is closed at once and nobody
  // waits for the process.
  ScopedHandle* process = nullptr;
};

// Starts |program| (a full path, passed to CreateProcessW as the
// application name as well, so a path with blanks can never start another
// program) with the command line of BuildCommandLine(program, arguments)
// (or BuildVerbatimCommandLine, see LaunchOptions),
// no inherited handles, no working directory. Returns 0 on success, else
// the Win32 error of CreateProcessW.
DWORD LaunchProcess(const std::wstring& program,
                    const std::vector<std::wstring>& arguments,
                    const LaunchOptions& options = LaunchOptions());

}  // namespace base

#endif  // BASE_PROCESS_LAUNCHER_WIN_H_
