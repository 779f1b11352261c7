#ifndef ROLLBACK_UNDO_PLAN_H_
#define ROLLBACK_UNDO_PLAN_H_

#include <string>
#include <string_view>
#include <vector>

#include "rollback/journal_reader.h"

namespace rollback {

// What playing a journal back and committing it do, decided from the
// journal alone (portable); the Windows side carries it out
// (journal_player_win.h).

// The records to undo, last written first. A kKeep record has nothing to
// undo and is left out.
std::vector<JournalRecord> UndoOrder(const ParsedJournal& journal);

// The log line that names one undo ("move back C:\a\x.dll from
// C:\a\x.dll.~rb1f2e3d4c").
std::string DescribeUndo(const JournalRecord& record);

// What a commit deletes for good: the asides of the moves, in journal
// order.
std::vector<std::wstring> CommitDeletions(const ParsedJournal& journal);

// The name a run moves |path| aside to: beside it, marked with the run's
// id; |attempt| > 0 when that name is taken.
std::wstring AsideName(std::wstring_view path, std::string_view run_id,
                       int attempt);

}  // namespace rollback

#endif  // ROLLBACK_UNDO_PLAN_H_
