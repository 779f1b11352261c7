// Keeps a file in use for a test, from a process of its own:
//   sevenz_file_holder READY_EVENT RELEASE_EVENT [PATH none|delete]
// With PATH it opens the file without sharing ("none") or sharing only
// reading and deletion ("delete"); without PATH it is itself the program in
// use. It signals READY_EVENT, then waits up to a minute for RELEASE_EVENT.
#include <windows.h>

#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3 && argc != 5) return 2;
  HANDLE held = INVALID_HANDLE_VALUE;
  if (argc == 5) {
    const DWORD share = std::wcscmp(argv[4], L"delete") == 0
                            ? FILE_SHARE_READ | FILE_SHARE_DELETE
                            : 0;
    held = ::CreateFileW(argv[3], GENERIC_READ, share, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (held == INVALID_HANDLE_VALUE) return 3;
  }
  HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
  HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
  if (!ready || !release) return 4;
  ::SetEvent(ready);
  const DWORD waited = ::WaitForSingleObject(release, 60 * 1000);
  if (held != INVALID_HANDLE_VALUE) ::CloseHandle(held);
  ::CloseHandle(ready);
  ::CloseHandle(release);
  return waited == WAIT_OBJECT_0 ? 0 : 5;
}
