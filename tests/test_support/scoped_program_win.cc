/*
 * Copies a built sample client to a target path, starts it there and waits until a window of the
 * client's class belongs to the new process; the destructor ends the process if it still runs.
 * HasClientWindow enumerates the top-level windows with FindClientWindowOf, which shares a
 * WindowSearch through the callback's context, and HasExited serves both the wait and the
 * destructor.
 */
#include "tests/test_support/scoped_program_win.h"

#include "base/file_util.h"
#include "base/path_util.h"
#include "sample_product/client_window.h"
#include "tests/test_support/wait_until.h"

namespace test {

namespace {

struct WindowSearch {
  DWORD process_id;
  bool found;
};

BOOL CALLBACK FindClientWindowOf(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(window, &owner);
  wchar_t class_name[64] = {};
  if (owner == search->process_id &&
      ::GetClassNameW(window, class_name, ARRAYSIZE(class_name)) &&
      ::lstrcmpW(class_name, sample::kClientWindowClass) == 0) {
    search->found = true;
  }
  // Returning FALSE stops EnumWindows at the first match.
  return !search->found;
}

bool HasClientWindow(DWORD process_id) {
  WindowSearch search = {process_id, false};
  ::EnumWindows(&FindClientWindowOf, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::wstring BuildPath(const char* unix_path) {
  std::wstring path = L"Z:";
  for (const char* c = unix_path; *c; ++c)
    path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return path;
}

ScopedProgram::ScopedProgram(const char* built_program, const std::wstring& path,
                             const std::wstring& arguments) {
  base::CreateDirectoryAndParents(base::DirName(path));
  // A failed copy or start returns with no process, so started() is false and the destructor does
  // nothing.
  if (!::CopyFileW(BuildPath(built_program).c_str(), path.c_str(), FALSE)) return;
  std::wstring command = L"\"" + path + L"\"";
  if (!arguments.empty()) command += L" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                        nullptr, nullptr, &startup, &process))
    return;
  ::CloseHandle(process.hThread);
  process_.Set(process.hProcess);
  id_ = process.dwProcessId;
  // The wait also stops when the process exits without a window, so a client that crashes does not
  // hold the test for a full minute.
  WaitUntil([this] {
    window_seen_ = HasClientWindow(id_);
    return window_seen_ || HasExited();
  }, 60000, 20);
}

ScopedProgram::~ScopedProgram() {
  if (process_.IsValid() && !HasExited()) {
    ::TerminateProcess(process_.Get(), 1);
    ::WaitForSingleObject(process_.Get(), 5000);
  }
}

bool ScopedProgram::HasExited(DWORD wait_ms) const {
  return !process_.IsValid() ||
         ::WaitForSingleObject(process_.Get(), wait_ms) == WAIT_OBJECT_0;
}

}  // namespace test
