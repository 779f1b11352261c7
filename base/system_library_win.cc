#include "base/system_library_win.h"

#include "base/logging.h"
#include "base/utf_string_conversions.h"

namespace base {

namespace {

// |file_name| in the system folder; empty when the folder is unknown.
std::wstring SystemPath(const std::wstring& file_name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return path + file_name;
}

HMODULE LoadFromSystemFolder(const std::wstring& path) {
  HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Systems without the search flags (XP, Vista without KB2533623) refuse
  // the flag itself; there the DLL's own folder, the system folder, comes
  // first for its dependencies.
  if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER)
    module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return module;
}

}  // namespace

SystemLibrary::SystemLibrary(const wchar_t* file_name) : file_name_(file_name) {
  const std::wstring path = SystemPath(file_name_);
  if (path.empty()) {
    LOG(ERROR) << "system folder unknown, " << WideToUTF8(file_name_)
               << " not loaded, ErrorID = " << ::GetLastError();
    return;
  }
  module_.Set(LoadFromSystemFolder(path));
  if (!module_.IsValid())
    LOG(ERROR) << "load " << WideToUTF8(path) << " failed, ErrorID = " << ::GetLastError();
}

FARPROC SystemLibrary::FindAddress(const char* name) const {
  if (!module_.IsValid()) return nullptr;
  FARPROC address = ::GetProcAddress(module_.Get(), name);
  if (!address)
    LOG(ERROR) << WideToUTF8(file_name_) << " has no " << name
               << ", ErrorID = " << ::GetLastError();
  return address;
}

}  // namespace base
