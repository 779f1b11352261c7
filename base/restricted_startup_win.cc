// The entry point of the setup and of the uninstaller (their link names it
// with --entry; see orvane_restricted_startup in CMakeLists.txt). It
// restricts the DLL search before anything of the program runs: the C
// runtime's start-up, every static initialiser (the task classes'
// registration among them) and wWinMain. The loader has resolved the
// import table by then, which is why that table names only DLLs that
// Windows always takes from the system folder. Then it hands over to the
// C runtime's own entry point.

#include "base/dll_search_win.h"

extern "C" int WinMainCRTStartup();

// The loader gives no stack alignment beyond 4 bytes.
extern "C" __attribute__((force_align_arg_pointer)) int RestrictedStartup() {
  base::RestrictDllSearch();
  return WinMainCRTStartup();
}
