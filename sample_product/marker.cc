/*
 * Helpers the sample programs use to leave traces: module paths, file names, one log line per call
 * in a per-executable marker file, and REG_SZ markers under HKLM. Every path is built in a fixed
 * buffer of kPathSize characters through Append, which refuses any text that would not fit. A path
 * that is too long therefore makes the caller give up rather than truncate it. ScopedKey closes
 * each opened registry key when it leaves scope.
 */
#include "sample_product/marker.h"

#include <shlobj.h>

#include "base/scoped_handle_win.h"

namespace sample {
namespace {

// Owns one registry key: Receive hands its slot to a Reg*Ex call, and the destructor closes
// whatever was opened.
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

// Appends |text| to |buffer|; false (buffer unchanged) when it does not fit.
bool Append(wchar_t (&buffer)[kPathSize], const wchar_t* text) {
  const int used = ::lstrlenW(buffer);
  // The >= leaves room for the terminating null: with kPathSize 1024, at most 1023 characters fit
  // in all.
  if (used + ::lstrlenW(text) >= static_cast<int>(kPathSize)) return false;
  ::lstrcpyW(buffer + used, text);
  return true;
}

bool MarkerSubkey(const wchar_t* subkey, wchar_t (&path)[kPathSize]) {
  path[0] = L'\0';
  return Append(path, kMarkerKey) && Append(path, L"\\") &&
         Append(path, subkey);
}

// Builds "<common app data>\<marker folder>\<executable name>.log". The folder is created on every
// call, and the result of that call is ignored, so an existing folder does no harm.
bool MarkerFilePath(wchar_t (&path)[kPathSize]) {
  wchar_t common[MAX_PATH] = {};
  wchar_t module[kPathSize];
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0,
                                common)))
    return false;
  // If ModulePath fails, module is empty and the file name becomes just ".log".
  ModulePath(nullptr, module);
  path[0] = L'\0';
  if (!Append(path, common) || !Append(path, L"\\OrvaneMarkers")) return false;
  ::CreateDirectoryW(path, nullptr);
  return Append(path, L"\\") && Append(path, FileName(module)) &&
         Append(path, L".log");
}

}  // namespace

void ModulePath(HMODULE module, wchar_t (&path)[kPathSize]) {
  const DWORD length = ::GetModuleFileNameW(module, path, kPathSize);
  // GetModuleFileNameW returns kPathSize when it truncates the path; that case, like failure (0),
  // leaves an empty string.
  path[length < kPathSize ? length : 0] = L'\0';
}

const wchar_t* FileName(const wchar_t* path) {
  const wchar_t* name = path;
  for (const wchar_t* c = path; *c; ++c) {
    // Keeps the text after the last separator, or the whole path when there is none: "C:\a\b.exe"
    // gives "b.exe".
    if (*c == L'\\' || *c == L'/') name = c + 1;
  }
  return name;
}

void RecordLine(const wchar_t* line) {
  wchar_t path[kPathSize];
  if (!MarkerFilePath(path)) return;
  // Programs started at the same time each append whole lines.
  base::ScopedHandle file(::CreateFileW(
      path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return;
  const int length = ::lstrlenW(line);
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, line, length, nullptr, 0,
                                         nullptr, nullptr);
  HANDLE heap = ::GetProcessHeap();
  // The one extra byte holds the newline that ends the line; no null is written to the file.
  char* utf8 = static_cast<char*>(::HeapAlloc(heap, 0, size + 1));
  if (!utf8) return;
  ::WideCharToMultiByte(CP_UTF8, 0, line, length, utf8, size, nullptr, nullptr);
  utf8[size] = '\n';
  // A short or failed write is ignored, like every other failure here.
  DWORD written = 0;
  ::WriteFile(file.Get(), utf8, size + 1, &written, nullptr);
  ::HeapFree(heap, 0, utf8);
}

void RecordCommandLine() { RecordLine(::GetCommandLineW()); }

bool SetMarker(const wchar_t* subkey, const wchar_t* name,
               const wchar_t* data) {
  wchar_t path[kPathSize];
  ScopedKey key;
  if (!MarkerSubkey(subkey, path) ||
      ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, key.Receive(), nullptr) != ERROR_SUCCESS)
    return false;
  // The size of REG_SZ data is counted in bytes and includes the terminating null.
  const DWORD bytes = (::lstrlenW(data) + 1) * sizeof(wchar_t);
  return ::RegSetValueExW(key.Get(), name, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data),
                          bytes) == ERROR_SUCCESS;
}

bool RemoveMarker(const wchar_t* subkey, const wchar_t* name) {
  wchar_t path[kPathSize];
  if (!MarkerSubkey(subkey, path)) return false;
  ScopedKey key;
  LONG result = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_SET_VALUE,
                                key.Receive());
  if (result == ERROR_SUCCESS) result = ::RegDeleteValueW(key.Get(), name);
  // A missing key or value counts as already removed.
  return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace sample
