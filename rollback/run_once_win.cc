/*
 * Copies the setup program, checks the copy with a caller-supplied function, and registers it
 * under the HKLM RunOnce key with the resume switch. When the check or the registry write fails,
 * the copy is deleted so no unregistered copy is left behind. Also removes the entry, deletes
 * copies (deferring to the restart when a file is in use), lists the copies in a folder, and
 * derives a copy's path from the journal's path.
 */
#include "rollback/run_once_win.h"

#include <windows.h>

#include <chrono>
#include <ios>
#include <vector>

#include "base/launch_command_line.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"

namespace rollback {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

}  // namespace

// A dot counts as an extension only after the last slash: "C:\x\run.jnl" becomes "C:\x\run" plus
// the extension, while "C:\a.b\jnl" keeps its whole path and only gets the extension appended.
std::wstring ResumeProgramPath(const std::wstring& journal_path) {
  const size_t dot = journal_path.rfind(L'.');
  const size_t slash = journal_path.find_last_of(L"\\/");
  const bool has_extension =
      dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash);
  return (has_extension ? journal_path.substr(0, dot) : journal_path) +
         kResumeProgramExtension;
}

bool WriteResumeEntry(const std::wstring& program, const std::wstring& copy,
                      ProgramCheck check) {
  const auto started = std::chrono::steady_clock::now();
  // FALSE lets an existing copy be overwritten.
  if (!::CopyFileW(program.c_str(), copy.c_str(), FALSE)) {
    LOG(ERROR) << "copy of the setup " << Utf8(program) << " to " << Utf8(copy)
               << " failed, ErrorID = " << ::GetLastError()
               << ": no RunOnce entry, the next start plays the journal back";
    return false;
  }
  // Any result other than ERROR_SUCCESS rejects the copy.
  if (const long verdict = check(copy); verdict != ERROR_SUCCESS) {
    LOG(ERROR) << "the setup's copy " << Utf8(copy) << " failed its signature check ("
               << std::hex << std::showbase << static_cast<unsigned long>(verdict)
               << std::dec << "): no RunOnce entry, the next start plays the journal back";
    DeleteResumeProgram(copy);
    return false;
  }
  // The command starts the copy with "/" followed by the resume switch.
  const std::wstring command =
      base::BuildCommandLine(copy, {L"/" + base::ASCIIToWide(kResumeSwitch)});
  base::RegKey key;
  LONG result = key.Create(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_SET_VALUE);
  if (result == ERROR_SUCCESS) result = key.WriteString(kResumeValueName, command);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "RunOnce entry not written, ErrorID = " << result;
    DeleteResumeProgram(copy);
    return false;
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started);
  LOG(INFO) << "RunOnce entry starts " << Utf8(copy) << " (copy and signature check took "
            << took.count() << " ms)";
  return true;
}

// A missing key or value is not an error.
void RemoveResumeEntry() {
  base::RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kRunOnceKey, KEY_SET_VALUE) != ERROR_SUCCESS)
    return;
  const LONG result = key.DeleteValue(kResumeValueName);
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    LOG(ERROR) << "RunOnce entry not removed, ErrorID = " << result;
}

void DeleteResumeProgram(const std::wstring& copy) {
  if (::DeleteFileW(copy.c_str())) return;
  const DWORD error = ::GetLastError();
  // A file or path that is already missing counts as deleted. Any other error schedules deletion
  // at the restart, and the error logged is the one DeleteFileW returned.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  if (!::MoveFileExW(copy.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) {
    LOG(ERROR) << "delete " << Utf8(copy) << " failed, ErrorID = " << error;
    return;
  }
  LOG(INFO) << Utf8(copy) << " is in use (ErrorID = " << error
            << "): deleted at the restart";
}

std::vector<std::wstring> ResumePrograms(const std::wstring& folder) {
  std::vector<std::wstring> copies;
  // An empty folder returns nothing rather than searching relative to the current directory.
  if (folder.empty()) return copies;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(
      base::JoinPath(folder, std::wstring(L"*") + kResumeProgramExtension).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return copies;
  do {
    // Directories and reparse points are skipped, so only plain files are returned, each joined
    // with the folder.
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      copies.push_back(base::JoinPath(folder, found.cFileName));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return copies;
}

}  // namespace rollback
