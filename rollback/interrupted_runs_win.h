#ifndef ROLLBACK_INTERRUPTED_RUNS_WIN_H_
#define ROLLBACK_INTERRUPTED_RUNS_WIN_H_

#include <functional>
#include <string>

#include "rollback/account_win.h"
#include "rollback/journal_reader.h"

namespace rollback {

// The product's places for the run a journal's header names (its
// installation folders), built by the caller from what this executable
// knows of the product (removal/rollback_places_win.h).
using PlacesForRun = std::function<Places(const JournalRecord& header)>;

struct InterruptedRuns {
  int rolled_back = 0;  // played back and deleted
  int finished = 0;     // had committed: the commit's deletions finished
  int refused = 0;      // not played: renamed "<name>.refused", logged
  int live = 0;         // held open by a run that is still going
};

// What a journal that must not be played is renamed to (kept for support).
inline constexpr wchar_t kRefusedSuffix[] = L".refused";

// Called first thing by the setup and by the uninstaller (and by the
// RunOnce entry at logon): every journal in |folder| that no running
// process holds open is an earlier run that was cut off (a kill, a crash,
// a power cut). One that ends in its commit record has its deletions
// finished; any other is played back, so the previous version (or, after
// an interrupted first installation, nothing of the product) is there
// again before this process changes anything.
//
// Not played, and kept aside as "<name>.refused" with an ERROR line saying
// why: a journal whose owner is no trusted account (|owner|, see
// IsTrustedOwner), that does not read (ParseJournal), that another
// account wrote, or that acts outside the product's places
// (CheckJournal). A journal deleted takes the setup's copy beside it
// (run_once_win.h) along; once no journal is left, the RunOnce entry and
// every copy left go.
InterruptedRuns RollBackInterruptedRuns(const std::wstring& folder,
                                        const PlacesForRun& places_for,
                                        const OwnerReader& owner = FileOwnerSid);

}  // namespace rollback

#endif  // ROLLBACK_INTERRUPTED_RUNS_WIN_H_
