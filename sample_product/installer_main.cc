// Stand-in for the programs the setup only starts (companion installers,
// the runtime installer and checker, the updater, the uninstaller): it
// records how it was started and ends with exit code 0.

#include <windows.h>

#include "sample_product/marker.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int) {
  sample::RecordCommandLine();
  return 0;
}
