#ifndef ROLLBACK_RUN_ONCE_WIN_H_
#define ROLLBACK_RUN_ONCE_WIN_H_

#include <string>

namespace rollback {

// The entry that plays an interrupted run back at the next logon even when
// nobody starts the setup or the uninstaller again: a value of HKLM
// "Software\Microsoft\Windows\CurrentVersion\RunOnce", which Windows runs
// once, elevated, when an administrator logs on.
inline constexpr wchar_t kRunOnceKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
inline constexpr wchar_t kResumeValueName[] = L"OrvaneVela2013Rollback";
// The setup's switch the entry starts it with: play interrupted runs back,
// then end without running a flow.
inline constexpr char kResumeSwitch[] = "rollback";

// Writes |command| as the entry; failures are logged (the next start of the
// setup or the uninstaller still finds the journal).
void WriteResumeEntry(const std::wstring& command);
// Removes the entry; a missing one is no failure.
void RemoveResumeEntry();

}  // namespace rollback

#endif  // ROLLBACK_RUN_ONCE_WIN_H_
