/*
 * Narrows where the process looks for DLLs that are named without a path. It tries the strictest
 * setting first and falls back to a weaker one when the system lacks it. RestrictDllSearch returns
 * the setting that took hold as a DllSearch value, and RestrictDllSearchAndLog maps each value to
 * a log line of rising severity.
 */
#include "base/dll_search_win.h"

#include <windows.h>

#include "base/logging.h"

namespace base {

DllSearch RestrictDllSearch() {
  HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
  if (!kernel32) return DllSearch::kUnchanged;
  // The function is looked up by name rather than imported, so a system without the export just
  // gives a null pointer here.
  auto* set_default_directories = reinterpret_cast<decltype(::SetDefaultDllDirectories)*>(
      reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDefaultDllDirectories")));
  if (set_default_directories && set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32))
    return DllSearch::kSystemFolderOnly;
  auto* set_directory = reinterpret_cast<decltype(::SetDllDirectoryW)*>(
      reinterpret_cast<void*>(::GetProcAddress(kernel32, "SetDllDirectoryW")));
  // An empty string takes the current folder out of the search order and keeps the rest. This is
  // tried only when the stricter call is missing or fails.
  if (set_directory && set_directory(L"")) return DllSearch::kWithoutCurrentFolder;
  return DllSearch::kUnchanged;
}

void RestrictDllSearchAndLog() {
  switch (RestrictDllSearch()) {
    case DllSearch::kSystemFolderOnly:
      LOG(INFO) << "DLL search: the system folder only";
      return;
    case DllSearch::kWithoutCurrentFolder:
      LOG(WARNING) << "DLL search: SetDefaultDllDirectories missing; "
                      "the current folder removed from the search";
      return;
    case DllSearch::kUnchanged:
      LOG(ERROR) << "DLL search cannot be restricted, ErrorID = " << ::GetLastError();
      return;
  }
}

}  // namespace base
