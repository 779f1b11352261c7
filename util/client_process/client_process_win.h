#ifndef UTIL_CLIENT_PROCESS_CLIENT_PROCESS_WIN_H_
#define UTIL_CLIENT_PROCESS_CLIENT_PROCESS_WIN_H_

#include <windows.h>

#include <string>
#include <vector>

// Finding the maker's running programs and closing them. A process belongs
// to the maker when its executable's version resource (first translation)
// names the company "Orvane" (any case); a program of the same name by
// another company is left alone. Processes that cannot be opened (access
// denied, already gone) are skipped. Every search is one pass over a
// process snapshot. Any thread.
namespace client_process {

// A running process and its executable's full path.
struct Process {
  DWORD id = 0;
  std::wstring path;
};

// Every process whose executable is named |exe_name| (any case), with its
// path; a process whose path cannot be read has an empty one.
std::vector<Process> ProcessesNamed(const wchar_t* exe_name);

// Ids of the maker's processes named |exe_name|.
std::vector<DWORD> FindMakerProcesses(const wchar_t* exe_name);

// The maker's "Lumo.exe" processes: those whose copyright names 2008 (the
// old generation) into |old_generation|, the others into |current|.
void SplitClientProcesses(std::vector<DWORD>* old_generation,
                          std::vector<DWORD>* current);

// Whether a maker's process named |exe_name| runs; |*path| (when given)
// receives the executable of the last one found.
bool IsMakerProcessRunning(const wchar_t* exe_name, std::wstring* path);

// A string of |exe|'s version resource (first translation), e.g.
// "CompanyName", "ProductName", "LegalCopyright"; empty when unreadable.
std::wstring VersionString(const std::wstring& exe, const wchar_t* name);

// Posts |message| (|wparam|, |lparam|) to every top-level window owned by
// one of |process_ids|.
void PostToWindowsOf(const std::vector<DWORD>& process_ids, UINT message,
                     WPARAM wparam, LPARAM lparam);

// Terminates the process with exit code 0 without waiting; false when it
// cannot be opened or terminated.
bool TerminateProcessById(DWORD process_id);

// Every process whose executable lies below |folder| (any depth, any case)
// and belongs to the maker, but for the process |except_id| (the caller,
// when it runs from there itself).
std::vector<Process> MakerProcessesInside(const std::wstring& folder,
                                          DWORD except_id);

}  // namespace client_process

#endif  // UTIL_CLIENT_PROCESS_CLIENT_PROCESS_WIN_H_
