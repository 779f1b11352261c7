// Small Windows-side jobs for the extraction's end-to-end tests:
//   e2e_helper hold PATH READY_FILE
//       opens PATH without sharing, creates READY_FILE, and keeps PATH open
//       until READY_FILE is deleted; after ten minutes it lets go and ends
//       with exit code 5 (the test never let it go);
//   e2e_helper schedule SOURCE [TARGET]
//       schedules a reboot-time delete (or rename) the way other programs do;
//   e2e_helper dismiss CAPTION SECONDS [COMMAND]
//       waits for a top-level window titled CAPTION, prints its text
//       (UTF-8) and presses its default button, or sends the button
//       COMMAND (e.g. 7 for "no") instead; returns once that window is
//       gone, so that a second call finds the next one;
//   e2e_helper find CAPTION SECONDS
//       the same, but leaves the window as it is;
//   e2e_helper run-line FILE SECONDS
//       runs the command line FILE holds (UTF-8, one line) as deployment
//       tools do (CreateProcessW with no separate program name, so the
//       line reaches the program exactly as written), waits up to SECONDS
//       for it and prints "exit CODE"; 3 when the line cannot be read, 4
//       when the program does not start, 5 when it does not end in time;
//   e2e_helper run-value KEY NAME SECONDS
//       the same with the command line in the string value NAME of
//       HKLM\KEY, which it prints first;
//   e2e_helper load NAME
//       loads the library NAME by its bare name, as a program that does
//       not guard its DLL search would, and prints the loaded file's path;
//   e2e_helper window-setting EXE NAMESPACE NAME
//       prints the window setting NAME of EXE's manifest (resource 1) as
//       the system reads it at the program's start: the activation
//       context's answer; exit code 3 when the manifest does not set it;
//   e2e_helper restart-list locked|open
//       lets everyone only read the key that holds the restart's list of
//       deletes (as a machine where the list cannot be written), or lets
//       everyone write it again.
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
  bool released = false;
  for (int i = 0; i < 6000 && !released; ++i) {
    released = ::GetFileAttributesW(ready_file) == INVALID_FILE_ATTRIBUTES;
    if (!released) ::Sleep(100);
  }
  ::CloseHandle(held);
  return released ? 0 : 5;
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

// A command of 0 presses nothing.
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
      if (command != 0) {
        ::PostMessageW(window, WM_COMMAND, command, 0);
        for (int j = 0; j < 100 && ::IsWindow(window); ++j) ::Sleep(100);
      }
      return 0;
    }
    ::Sleep(100);
  }
  return 3;
}

int RunCommandLine(std::wstring command, int seconds) {
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process)) {
    return 4;
  }
  ::CloseHandle(process.hThread);
  const DWORD waited =
      ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds) * 1000);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) return 5;
  std::printf("exit %lu\n", code);
  return 0;
}

int RunLine(const wchar_t* file, int seconds) {
  FILE* in = _wfopen(file, L"rb");
  if (!in) return 3;
  std::string utf8;
  char buffer[1024];
  for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), in)) > 0;)
    utf8.append(buffer, read);
  std::fclose(in);
  while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r')) utf8.pop_back();
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(),
                                         static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring command(size, L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                        command.data(), size);
  return RunCommandLine(command, seconds);
}

int RunValue(const wchar_t* key_path, const wchar_t* name, int seconds) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_QUERY_VALUE, &key) !=
      ERROR_SUCCESS) {
    return 3;
  }
  wchar_t command[2048] = {};
  DWORD type = 0;
  DWORD size = sizeof(command) - sizeof(wchar_t);
  const LONG read = ::RegQueryValueExW(key, name, nullptr, &type,
                                       reinterpret_cast<BYTE*>(command), &size);
  ::RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return 3;
  std::printf("%s\n", ToUtf8(command).c_str());
  std::fflush(stdout);
  return RunCommandLine(command, seconds);
}

int Load(const wchar_t* name) {
  HMODULE module = ::LoadLibraryW(name);
  if (!module) return 3;
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(module, path, MAX_PATH);
  std::printf("%s\n", ToUtf8(path).c_str());
  return 0;
}

// Windows 7's; the build targets older headers.
using QueryActCtxSettingsFunction = BOOL(WINAPI*)(DWORD, HANDLE, PCWSTR, PCWSTR, PWSTR,
                                                  SIZE_T, SIZE_T*);

int WindowSetting(const wchar_t* exe, const wchar_t* name_space, const wchar_t* name) {
  const auto query = reinterpret_cast<QueryActCtxSettingsFunction>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "QueryActCtxSettingsW")));
  if (!query) return 5;
  ACTCTXW context = {sizeof(context)};
  context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  context.lpSource = exe;
  context.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE handle = ::CreateActCtxW(&context);
  if (handle == INVALID_HANDLE_VALUE) return 4;
  wchar_t value[64] = {};
  SIZE_T written = 0;
  const BOOL found = query(0, handle, name_space, name, value, ARRAYSIZE(value), &written);
  ::ReleaseActCtx(handle);
  if (!found) return 3;
  std::printf("%s\n", ToUtf8(value).c_str());
  return 0;
}

// Owns an open registry key.
class ScopedKey {
 public:
  ScopedKey() = default;
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ~ScopedKey() {
    if (key_) ::RegCloseKey(key_);
  }
  HKEY* Receive() { return &key_; }
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

int RestartList(bool locked) {
  ScopedKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                      L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                      WRITE_DAC | READ_CONTROL, key.Receive()) != ERROR_SUCCESS) {
    return 3;
  }
  // Everyone (S-1-1-0), with the right to change the access kept so that
  // the key can be opened again.
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD sid_size = sizeof(everyone);
  if (!::CreateWellKnownSid(WinWorldSid, nullptr, everyone, &sid_size)) return 4;
  alignas(DWORD) BYTE acl_buffer[256];
  PACL acl = reinterpret_cast<PACL>(acl_buffer);
  const DWORD access = locked ? (KEY_READ | WRITE_DAC | READ_CONTROL) : KEY_ALL_ACCESS;
  SECURITY_DESCRIPTOR descriptor;
  if (!::InitializeAcl(acl, sizeof(acl_buffer), ACL_REVISION) ||
      !::AddAccessAllowedAce(acl, ACL_REVISION, access, everyone) ||
      !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
    return 4;
  }
  return ::RegSetKeySecurity(key.Get(), DACL_SECURITY_INFORMATION, &descriptor) ==
                 ERROR_SUCCESS
             ? 0
             : 5;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0)
    return Hold(argv[2], argv[3]);
  if ((argc == 3 || argc == 4) && std::wcscmp(argv[1], L"schedule") == 0)
    return Schedule(argv[2], argc == 4 ? argv[3] : nullptr);
  if ((argc == 4 || argc == 5) && std::wcscmp(argv[1], L"dismiss") == 0)
    return Dismiss(argv[2], _wtoi(argv[3]), argc == 5 ? _wtoi(argv[4]) : IDOK);
  if (argc == 4 && std::wcscmp(argv[1], L"find") == 0)
    return Dismiss(argv[2], _wtoi(argv[3]), 0);
  if (argc == 4 && std::wcscmp(argv[1], L"run-line") == 0)
    return RunLine(argv[2], _wtoi(argv[3]));
  if (argc == 5 && std::wcscmp(argv[1], L"run-value") == 0)
    return RunValue(argv[2], argv[3], _wtoi(argv[4]));
  if (argc == 3 && std::wcscmp(argv[1], L"load") == 0) return Load(argv[2]);
  if (argc == 5 && std::wcscmp(argv[1], L"window-setting") == 0)
    return WindowSetting(argv[2], argv[3], argv[4]);
  if (argc == 3 && std::wcscmp(argv[1], L"restart-list") == 0) {
    if (std::wcscmp(argv[2], L"locked") == 0) return RestartList(true);
    if (std::wcscmp(argv[2], L"open") == 0) return RestartList(false);
  }
  return 2;
}
