/*
 * Launches a companion installer and blocks until it exits or the time-out passes, logging what
 * happened; only a failed launch gives a nonzero result.
 */
#include "install/companion_installer_win.h"

#include "base/logging.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"

namespace install {

DWORD RunCompanionInstaller(const std::wstring& program,
                            const std::vector<std::wstring>& arguments,
                            bool hidden,
                            bool arguments_verbatim) {
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.hidden = hidden;
  options.arguments_verbatim = arguments_verbatim;
  options.process = &process;
  // LaunchProcess hands back the process handle through options.process.
  if (const DWORD error = base::LaunchProcess(program, arguments, options)) return error;
  const std::string name = base::WideToUTF8(base::BaseName(program));
  LOG(INFO) << name << " started, waiting for it to end";
  // Any wait result other than signalled, WAIT_FAILED included, is logged as the time-out, and
  // nothing stops the installer.
  if (::WaitForSingleObject(process.Get(), kCompanionInstallerTimeoutMs) != WAIT_OBJECT_0) {
    // 600000 ms prints as 600 s.
    LOG(ERROR) << name << " still running after " << kCompanionInstallerTimeoutMs / 1000
               << " s, going on without it";
    return 0;
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.Get(), &exit_code);
  LOG(INFO) << name << " ended, exit code " << exit_code;
  return 0;
}

}  // namespace install
