#ifndef ROLLBACK_JOURNAL_FOLDER_WIN_H_
#define ROLLBACK_JOURNAL_FOLDER_WIN_H_

#include <string>

namespace rollback {

// Where the journals live: "Orvane\Vela\Rollback" below the common
// application-data folder, a folder only administrators (and the system)
// may write: an ordinary user who could plant a journal there could have
// the next elevated run move files of his choosing.
//
// The folder gets this descriptor (SDDL): owner Administrators, a protected
// DACL (nothing inherited from above) with full control for SYSTEM and
// Administrators alone, inherited by the journals created inside. Wine
// accepts it and stores nothing; there the owner check of each journal
// (interrupted_runs_win.h) is what a test can observe.
inline constexpr wchar_t kJournalFolderSddl[] =
    L"O:BAG:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

// The folder's path; empty when the common application-data folder is
// unknown.
std::wstring JournalFolderPath();

// Creates the folder when missing and (re)applies the descriptor; refuses
// a folder that is a junction or symbolic link. False, logged, when the
// folder cannot be made safe: then no journal may be written there.
bool PrepareJournalFolder(const std::wstring& folder);

}  // namespace rollback

#endif  // ROLLBACK_JOURNAL_FOLDER_WIN_H_
