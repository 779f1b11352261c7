#ifndef BASE_SYSTEM_LIBRARY_WIN_H_
#define BASE_SYSTEM_LIBRARY_WIN_H_

#include <windows.h>

#include <string>

#include "base/scoped_handle_win.h"

namespace base {

// A DLL of the Windows system folder, loaded by its full path (the system
// folder from GetSystemDirectoryW and the file name), never by a bare name
// that the DLL search could find in the program's folder or the current
// one. Its own dependencies come from the system folder too
// (LOAD_LIBRARY_SEARCH_SYSTEM32, or LOAD_WITH_ALTERED_SEARCH_PATH where a
// system lacks that flag). Freed when the object goes; move-only.
//
// What callers get when something is missing: a library that did not load
// is empty (IsLoaded() false) and every Find() on it returns null; a
// function the library lacks is null. Each case writes one ERROR log line
// naming the DLL (and function) with the error number, so callers only
// take their own failure path.
//
// Use one object per use (or a table of its functions beside their
// callers); any thread.
class SystemLibrary {
 public:
  // Loads |file_name| (e.g. L"version.dll") from the system folder.
  explicit SystemLibrary(const wchar_t* file_name);
  SystemLibrary(SystemLibrary&&) = default;
  SystemLibrary& operator=(SystemLibrary&&) = default;
  ~SystemLibrary() = default;

  bool IsLoaded() const { return module_.IsValid(); }

  // The export |name| as a pointer to |Function| (a function type, e.g.
  // decltype(::GetFileVersionInfoSizeW)); null when missing.
  template <class Function>
  Function* Find(const char* name) const {
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(FindAddress(name)));
  }

 private:
  struct LibraryTraits {
    using Handle = HMODULE;
    static Handle NullHandle() { return nullptr; }
    static bool IsValid(Handle h) { return h != nullptr; }
    static void Close(Handle h) { ::FreeLibrary(h); }
  };

  FARPROC FindAddress(const char* name) const;

  std::wstring file_name_;
  GenericScopedHandle<LibraryTraits> module_;
};

}  // namespace base

#endif  // BASE_SYSTEM_LIBRARY_WIN_H_
