#ifndef UNINSTALLER_CLOSE_CLIENT_WIN_H_
#define UNINSTALLER_CLOSE_CLIENT_WIN_H_

#include <string>

namespace uninstaller {

// Before anything is removed: closes the product's client with the setup's
// own steps and boxes (client_shutdown_win.h), worded for uninstalling,
// in silent runs too, as the setup's silent run asks before it closes a
// running client. The client is asked to exit (WM_ENDSESSION) and ended at
// the time-out; should one still run, the retry/cancel box. Then the
// maker's programs still running from |install_path| (its helpers, the
// protection service) are ended, so that nothing of the product is left
// running from files about to go; this process itself is spared. False
// when the user cancelled: then nothing may be removed.
bool CloseRunningClient(const std::wstring& install_path);

}  // namespace uninstaller

#endif  // UNINSTALLER_CLOSE_CLIENT_WIN_H_
