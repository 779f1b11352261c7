// A library planted where a program may look for a DLL of the same name
// (copied by the test under the names of the libraries the setup uses):
// when any process loads it, it appends a line to "<its own path>.loaded":
// "static" (loaded with the program's imports, before the program ran) or
// "dynamic" (loaded while it ran), a space and the program's path. Built
// without the C runtime and importing only kernel32, so it loads under any
// name, even one of a library it would otherwise import itself.

#include <windows.h>

namespace {

constexpr DWORD kPathSize = MAX_PATH + 16;
constexpr wchar_t kMarkerSuffix[] = L".loaded";

void RecordLoad(HINSTANCE self, bool with_imports) {
  wchar_t marker[kPathSize];
  const DWORD length = ::GetModuleFileNameW(self, marker, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  ::lstrcatW(marker, kMarkerSuffix);
  wchar_t process[kPathSize + 8];
  ::lstrcpyW(process, with_imports ? L"static " : L"dynamic ");
  const int prefix = ::lstrlenW(process);
  const DWORD process_length = ::GetModuleFileNameW(nullptr, process + prefix, MAX_PATH);
  if (process_length == 0 || process_length >= MAX_PATH) return;
  ::lstrcatW(process, L"\r\n");
  char line[kPathSize * 3];
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, process, -1, line,
                                          sizeof(line), nullptr, nullptr);
  if (bytes <= 1) return;
  HANDLE file = ::CreateFileW(marker, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(file, line, static_cast<DWORD>(bytes - 1), &written, nullptr);
  ::CloseHandle(file);
}

}  // namespace

// The loader passes a non-null |reserved| to the libraries it loads with
// the program's imports and null to those loaded at run time.
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void* reserved) {
  if (reason == DLL_PROCESS_ATTACH) RecordLoad(self, reserved != nullptr);
  return TRUE;
}
