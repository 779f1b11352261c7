#include "tests/test_support/wine_version_win.h"

#include <windows.h>

#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/scoped_handle_win.h"

namespace test {

bool SetWineVersion(const wchar_t* version) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.process = &process;
  if (base::LaunchProcess(base::JoinPath(system, L"winecfg.exe"), {L"-v", version},
                          options) != 0)
    return false;
  return ::WaitForSingleObject(process.Get(), 60000) == WAIT_OBJECT_0;
}

}  // namespace test
