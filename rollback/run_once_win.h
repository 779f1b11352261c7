#ifndef ROLLBACK_RUN_ONCE_WIN_H_
#define ROLLBACK_RUN_ONCE_WIN_H_

#include <string>
#include <vector>

namespace rollback {

// The entry that plays an interrupted run back at the next logon even when
// nobody starts the setup or the uninstaller again: a value of HKLM
// "Software\Microsoft\Windows\CurrentVersion\RunOnce", which Windows runs
// once, elevated, when an administrator logs on.
//
// The entry never starts the setup where the user ran it from (often a
// downloads folder anyone may write to, where the file could be swapped
// before the elevated start): it starts a copy the run makes beside its
// journal, in the administrators-only journal folder (journal_folder_win.h),
// "<run id>.exe". The copy goes with the journal.
inline constexpr wchar_t kRunOnceKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t kResumeValueName[] = L"OrvaneVela2013Rollback";
// The setup's switch the entry starts it with: play interrupted runs back,
// then end without running a flow.
inline constexpr char kResumeSwitch[] = "rollback";
// How the setup's copies in the journal folder end.
inline constexpr wchar_t kResumeProgramExtension[] = L".exe";

// The copy of the setup the entry of the run whose journal is |journal_path|
// ("<folder>\<run id>.journal") starts: "<folder>\<run id>.exe".
std::wstring ResumeProgramPath(const std::wstring& journal_path);

// The signature check the copy must pass before an entry starts it:
// ERROR_SUCCESS or the trust service's failure (base/file_trust_win.h).
using ProgramCheck = long (*)(const std::wstring& file);

// Copies |program| (the running setup) to |copy| and writes the entry that
// starts the copy with the resume switch. The journal has this done beside
// the run (resume_entry_writer_win.h): until the entry is there, an
// interruption is played back by the next start of the setup. The setup
// where the user ran it may have been swapped since the setup checked
// itself (a running image can be renamed away), so the copy, where no
// ordinary user can change it any more, must pass |check| itself. False,
// logged, when the copy cannot be made or fails the check: then no entry is
// written and no copy left (the next start of the setup or the uninstaller
// still finds the journal).
bool WriteResumeEntry(const std::wstring& program, const std::wstring& copy,
                      ProgramCheck check);
// Removes the entry; a missing one is no failure.
void RemoveResumeEntry();
// Deletes the setup's copy |copy|; one that is running (the copy the entry
// started, playing its journal back) goes at the next restart. A missing
// one is no failure.
void DeleteResumeProgram(const std::wstring& copy);
// Every setup copy in the journal folder |folder| (with the journals of
// their runs, or left by runs whose journals were refused or are gone).
std::vector<std::wstring> ResumePrograms(const std::wstring& folder);

}  // namespace rollback

#endif  // ROLLBACK_RUN_ONCE_WIN_H_
