#ifndef INSTALL_COMPANION_INSTALLER_WIN_H_
#define INSTALL_COMPANION_INSTALLER_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

namespace install {

// How long a companion installer may run before the setup goes on without
// it (as long as the runtime installer is given).
inline constexpr DWORD kCompanionInstallerTimeoutMs = 10 * 60 * 1000;

// Runs a companion installer that the setup carries in its component folder
// (the single sign-on installer, the GDI+ update): starts |program| with
// |arguments|, hidden or not, and waits until it has ended, at most
// kCompanionInstallerTimeoutMs, because the end of the run clears that
// folder and the installer may still read from it. Logs the exit code, or
// the time-out after which the installer is left running. With
// |arguments_verbatim| the arguments reach the installer's command line as
// they stand, unquoted (see base::LaunchOptions). Returns 0, or the start's
// Win32 error (not logged here). Call on a thread that may block.
DWORD RunCompanionInstaller(const std::wstring& program,
                            const std::vector<std::wstring>& arguments,
                            bool hidden,
                            bool arguments_verbatim = false);

}  // namespace install

#endif  // INSTALL_COMPANION_INSTALLER_WIN_H_
