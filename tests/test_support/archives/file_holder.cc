// Keeps a file in use for a test, from a process of its own:
//   sevenz_file_holder READY_EVENT RELEASE_EVENT [PATH none|read|delete]
// With PATH it opens the file without sharing ("none"), sharing only reading
// ("read") or sharing reading and deletion ("delete"); without PATH it is itself the program in
// use. It signals READY_EVENT, then waits up to a minute for RELEASE_EVENT.
#include <windows.h>

#include <cwchar>

#include "base/scoped_handle_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 5) return 2;
  base::ScopedHandle held;
  if (argc == 5) {
    DWORD share = 0;
    if (std::wcscmp(argv[4], L"read") == 0) share = FILE_SHARE_READ;
    if (std::wcscmp(argv[4], L"delete") == 0)
      share = FILE_SHARE_READ | FILE_SHARE_DELETE;
    held.Set(::CreateFileW(argv[3], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held.IsValid()) return 3;
  }
  const base::ScopedHandle ready(::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]));
  const base::ScopedHandle release(::OpenEventW(SYNCHRONIZE, FALSE, argv[2]));
  if (!ready.IsValid() || !release.IsValid()) return 4;
  ::SetEvent(ready.Get());
  const DWORD waited = ::WaitForSingleObject(release.Get(), 60 * 1000);
  // The file is let go before the process ends.
  held.Close();
  return waited == WAIT_OBJECT_0 ? 0 : 5;
}
