#ifndef ROLLBACK_JOURNAL_PLAYER_WIN_H_
#define ROLLBACK_JOURNAL_PLAYER_WIN_H_

#include <string>
#include <vector>

#include "rollback/journal_reader.h"

namespace rollback {

// Undoes every change |journal| records, last first (UndoOrder), each named
// in the log (DescribeUndo). Every undo checks the state first, so playing
// a journal that was played half way before (a rollback that was itself
// cut short) gives the same end: a move never made is not undone, a file
// already back is not moved again. A step that fails is logged and the
// rest goes on. Modules are registered or unregistered hidden, each
// waited for up to a minute. The caller has checked the journal
// (CheckJournal) when it came from the disk.
void PlayBack(const ParsedJournal& journal);

// The commit's deletions: each aside (file or folder) goes, and what
// cannot go now (in use) is deleted at the next restart.
void DeleteAsides(const std::vector<std::wstring>& asides);

}  // namespace rollback

#endif  // ROLLBACK_JOURNAL_PLAYER_WIN_H_
