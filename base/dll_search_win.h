#ifndef BASE_DLL_SEARCH_WIN_H_
#define BASE_DLL_SEARCH_WIN_H_

namespace base {

// Where this process looks for a DLL named without a path.
enum class DllSearch {
  // The system folder only (SetDefaultDllDirectories with
  // LOAD_LIBRARY_SEARCH_SYSTEM32).
  kSystemFolderOnly,
  // The standard order without the current folder (SetDllDirectoryW with
  // an empty path), where the system lacks SetDefaultDllDirectories (XP,
  // Vista without KB2533623); every DLL that is not always taken from the
  // system folder is loaded by its full path anyway (SystemLibrary).
  kWithoutCurrentFolder,
  // Unchanged: neither call exists or both failed (GetLastError tells).
  kUnchanged,
};

// Restricts the DLL search of this process as far as the system allows.
// Both calls are looked up at run time in kernel32, which is always loaded.
// It uses nothing but kernel32 and allocates nothing, so a program's entry
// point can call it before the C runtime starts (restricted_startup_win.cc);
// a later call changes nothing and tells how the search stands.
DllSearch RestrictDllSearch();

// RestrictDllSearch() once logging runs, with a log line of the outcome (an
// ERROR with the error number when the search could not be restricted).
void RestrictDllSearchAndLog();

}  // namespace base

#endif  // BASE_DLL_SEARCH_WIN_H_
