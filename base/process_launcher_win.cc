/*
 * Builds the command line, starts |program| with CreateProcessW and hands the process handle to
 * the caller if one was asked for; the thread handle is closed on return.
 */
#include "base/process_launcher_win.h"

#include "base/launch_command_line.h"

namespace base {

DWORD LaunchProcess(const std::wstring& program,
                    const std::vector<std::wstring>& arguments,
                    const LaunchOptions& options) {
  std::wstring command_line = options.arguments_verbatim
                                 ? BuildVerbatimCommandLine(program, arguments)
                                 : BuildCommandLine(program, arguments);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  if (options.hidden) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION info = {};
  // data() gives the writable buffer CreateProcessW requires, as it may change the text; on
  // failure no handle is open and the Win32 error is returned.
  if (!::CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr,
                        FALSE, 0, nullptr, nullptr, &startup, &info))
    return ::GetLastError();
  ScopedHandle thread(info.hThread);
  ScopedHandle process(info.hProcess);
  // Without options.process, |process| closes the handle when the function returns.
  if (options.process) *options.process = std::move(process);
  return 0;
}

}  // namespace base
