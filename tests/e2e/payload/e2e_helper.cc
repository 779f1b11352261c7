// Small Windows-side jobs for the extraction's end-to-end tests:
//   e2e_helper hold PATH READY_FILE
//       opens PATH without sharing, creates READY_FILE, and keeps PATH open
//       until READY_FILE is deleted (at most two minutes);
//   e2e_helper schedule SOURCE [TARGET]
//       schedules a reboot-time delete (or rename) the way other programs do;
//   e2e_helper dismiss CAPTION SECONDS [COMMAND]
//       waits for a top-level window titled CAPTION, prints its text
//       (UTF-8) and presses its default button, or sends the button
//       COMMAND (e.g. 7 for "no") instead; returns once that window is
//       gone, so that a second call finds the next one.
//   e2e_helper desktop
//       makes and destroys a hidden window: exit code 0 when the session's
//       desktop took it (the first window of a new session starts the
//       desktop's process, and when that start is slow the window fails).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Hold(const wchar_t* path, const wchar_t* ready_file) {
  HANDLE held = ::CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (held == INVALID_HANDLE_VALUE) return 3;
  HANDLE ready = ::CreateFileW(ready_file, GENERIC_WRITE, 0, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 4;
  ::CloseHandle(ready);
  for (int i = 0; i < 1200 && ::GetFileAttributesW(ready_file) !=
                                  INVALID_FILE_ATTRIBUTES; ++i) {
    ::Sleep(100);
  }
  ::CloseHandle(held);
  return 0;
}

int Schedule(const wchar_t* source, const wchar_t* target) {
  const DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT |
                      (target ? MOVEFILE_REPLACE_EXISTING : 0);
  return ::MoveFileExW(source, target, flags) ? 0 : 3;
}

std::string ToUtf8(const std::wstring& text) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr,
                                         0, nullptr, nullptr);
  std::string utf8(size > 0 ? size - 1 : 0, '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), size,
                        nullptr, nullptr);
  return utf8;
}

BOOL CALLBACK AppendStaticText(HWND child, LPARAM text) {
  wchar_t class_name[32] = {};
  ::GetClassNameW(child, class_name, ARRAYSIZE(class_name));
  if (_wcsicmp(class_name, L"Static") == 0) {
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(child, buffer, ARRAYSIZE(buffer));
    if (buffer[0]) reinterpret_cast<std::wstring*>(text)->append(buffer);
  }
  return TRUE;
}

int Dismiss(const wchar_t* caption, int seconds, int command) {
  for (int i = 0; i < seconds * 10; ++i) {
    HWND window = ::FindWindowW(nullptr, caption);
    if (window) {
      ::Sleep(200);  // Let the dialog finish its initialisation.
      std::wstring text;
      ::EnumChildWindows(window, &AppendStaticText,
                         reinterpret_cast<LPARAM>(&text));
      std::printf("%s\n", ToUtf8(text).c_str());
      std::fflush(stdout);
      ::PostMessageW(window, WM_COMMAND, command, 0);
      for (int j = 0; j < 100 && ::IsWindow(window); ++j) ::Sleep(100);
      return 0;
    }
    ::Sleep(100);
  }
  return 3;
}

int Desktop() {
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 1, 1, nullptr,
                                  nullptr, nullptr, nullptr);
  if (!window) return 3;
  ::DestroyWindow(window);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0)
    return Hold(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::wcscmp(argv[1], L"schedule") == 0)
    return Schedule(argv[2], argc == 4 ? argv[3] : nullptr);
  if ((argc == 4 || argc == 5) && std::wcscmp(argv[1], L"dismiss") == 0)
    return Dismiss(argv[2], _wtoi(argv[3]), argc == 5 ? _wtoi(argv[4]) : IDOK);
  if (argc == 2 && std::wcscmp(argv[1], L"desktop") == 0) return Desktop();
  return 2;
}
