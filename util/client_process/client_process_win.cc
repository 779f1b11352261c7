/*
 * Finds the maker's running processes from a Toolhelp process snapshot. It names each process's
 * executable through psapi.dll functions loaded for each search, and judges ownership by the
 * CompanyName in that executable's version resource. ProcessesNamed is the single pass that
 * FindMakerProcesses, SplitClientProcesses and IsMakerProcessRunning filter, while
 * MakerProcessesInside makes its own pass by folder. PostToWindowsOf and TerminateProcessById act
 * on the ids these searches return. Nothing is kept between calls.
 */
#include "util/client_process/client_process_win.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/system_library_win.h"
#include "base/version_resource_win.h"
#include "setup/product_names.h"

namespace client_process {

namespace {

constexpr wchar_t kOldGenerationYear[] = L"2008";

// The functions of psapi.dll that name a process's executable, from the
// system folder; null when missing (logged).
struct ProcessModuleFunctions {
  // The library is declared before the pointers because members initialise in declaration order,
  // so Find runs on a library that is already loaded; the pointers are valid only while this
  // struct lives.
  base::SystemLibrary library{L"psapi.dll"};
  decltype(::EnumProcessModules)* enum_process_modules =
      library.Find<decltype(::EnumProcessModules)>("EnumProcessModules");
  decltype(::GetModuleFileNameExW)* get_module_file_name =
      library.Find<decltype(::GetModuleFileNameExW)>("GetModuleFileNameExW");
};

// Empty when the process cannot be asked, as for one that cannot be opened.
std::wstring ExecutablePath(const ProcessModuleFunctions& psapi, DWORD process_id) {
  if (!psapi.enum_process_modules || !psapi.get_module_file_name) return std::wstring();
  base::ScopedHandle process(::OpenProcess(
      PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process.IsValid()) return std::wstring();
  // The first module listed is the executable, so a one-slot buffer suffices; the call still
  // succeeds when more modules exist.
  HMODULE module = nullptr;
  DWORD needed = 0;
  if (!psapi.enum_process_modules(process.Get(), &module, sizeof(module), &needed))
    return std::wstring();
  wchar_t path[MAX_PATH] = {};
  const DWORD length =
      psapi.get_module_file_name(process.Get(), module, path, MAX_PATH);
  return std::wstring(path, length);
}

bool IsMakers(const std::wstring& exe) {
  const std::wstring company = VersionString(exe, L"CompanyName");
  return !company.empty() && _wcsicmp(company.c_str(), setup::kMakerName) == 0;
}

}  // namespace

std::vector<Process> ProcessesNamed(const wchar_t* exe_name) {
  std::vector<Process> found;
  base::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return found;
  const ProcessModuleFunctions psapi;
  // dwSize must be set before Process32FirstW, which fails on an entry size it does not expect.
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // szExeFile holds only the file name, so the process is opened and its path read only when the
    // name matches.
    if (_wcsicmp(entry.szExeFile, exe_name) == 0)
      found.push_back({entry.th32ProcessID, ExecutablePath(psapi, entry.th32ProcessID)});
  }
  return found;
}

std::vector<Process> MakerProcessesInside(const std::wstring& folder,
                                          DWORD except_id) {
  std::vector<Process> found;
  if (folder.empty()) return found;
  base::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return found;
  const ProcessModuleFunctions psapi;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    // Skipped before any open, so the caller is not reported even when it runs from |folder|.
    if (entry.th32ProcessID == except_id) continue;
    const std::wstring path = ExecutablePath(psapi, entry.th32ProcessID);
    // The folder test comes first, so the version resource is read only for executables below
    // |folder|.
    if (base::IsPathInside(path, folder) && IsMakers(path))
      found.push_back({entry.th32ProcessID, path});
  }
  return found;
}

std::vector<DWORD> FindMakerProcesses(const wchar_t* exe_name) {
  std::vector<DWORD> ids;
  for (const Process& process : ProcessesNamed(exe_name)) {
    if (!process.path.empty() && IsMakers(process.path)) ids.push_back(process.id);
  }
  return ids;
}

void SplitClientProcesses(std::vector<DWORD>* old_generation,
                          std::vector<DWORD>* current) {
  for (const Process& process : ProcessesNamed(setup::kSiblingClientExeName)) {
    if (process.path.empty() || !IsMakers(process.path)) continue;
    const std::wstring copyright = VersionString(process.path, L"LegalCopyright");
    if (copyright.find(kOldGenerationYear) != std::wstring::npos)
      old_generation->push_back(process.id);
    else
      current->push_back(process.id);
  }
}

bool IsMakerProcessRunning(const wchar_t* exe_name, std::wstring* path) {
  bool running = false;
  // There is no break, so |*path| ends up with the last maker's process in snapshot order.
  for (const Process& process : ProcessesNamed(exe_name)) {
    if (process.path.empty() || !IsMakers(process.path)) continue;
    running = true;
    if (path) *path = process.path;
  }
  return running;
}

std::wstring VersionString(const std::wstring& exe, const wchar_t* name) {
  const base::VersionResource resource(exe);
  struct Translation {
    WORD language;
    WORD code_page;
  }* translations = nullptr;
  UINT length = 0;
  // The length check makes sure one language and code-page pair exists before translations[0] is
  // read.
  if (!resource.Query(L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                      &length) ||
      length < sizeof(Translation)) {
    return std::wstring();
  }
  // For example, language 0x0409 and code page 0x04b0 give \StringFileInfo\040904b0\CompanyName.
  wchar_t query[64] = {};
  swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls",
           translations[0].language, translations[0].code_page, name);
  wchar_t* value = nullptr;
  if (!resource.Query(query, reinterpret_cast<void**>(&value), &length) ||
      !value || length == 0) {
    return std::wstring();
  }
  // wcsnlen caps the copy at the reported length in case the value has no terminator within it.
  return std::wstring(value, wcsnlen(value, length));
}

namespace {

// Passed through the single LPARAM of EnumWindows; a stack object is enough because EnumWindows
// returns only after its last callback.
struct PostRequest {
  const std::vector<DWORD>* process_ids;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

BOOL CALLBACK PostToWindow(HWND window, LPARAM context) {
  const auto* request = reinterpret_cast<const PostRequest*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  const auto& ids = *request->process_ids;
  if (std::find(ids.begin(), ids.end(), owner) != ids.end())
    ::PostMessageW(window, request->message, request->wparam, request->lparam);
  // Returning TRUE continues the enumeration, so every window of every listed process is reached;
  // PostMessageW does not wait, so a hung window cannot stall it.
  return TRUE;
}

}  // namespace

void PostToWindowsOf(const std::vector<DWORD>& process_ids, UINT message,
                     WPARAM wparam, LPARAM lparam) {
  if (process_ids.empty()) return;
  PostRequest request = {&process_ids, message, wparam, lparam};
  ::EnumWindows(&PostToWindow, reinterpret_cast<LPARAM>(&request));
}

bool TerminateProcessById(DWORD process_id) {
  base::ScopedHandle process(::OpenProcess(PROCESS_TERMINATE, FALSE, process_id));
  return process.IsValid() && ::TerminateProcess(process.Get(), 0);
}

}  // namespace client_process
