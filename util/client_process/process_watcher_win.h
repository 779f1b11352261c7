#ifndef UTIL_CLIENT_PROCESS_PROCESS_WATCHER_WIN_H_
#define UTIL_CLIENT_PROCESS_PROCESS_WATCHER_WIN_H_

#include <windows.h>

#include <cstdint>
#include <vector>

// Watchers of client processes asked to exit: each is a detached thread
// that waits for its process up to a time-out and then terminates it (exit
// code 0). A process-wide count of the watchers still running lets the
// flow wait until every asked process is gone. A watcher touches only its
// own process handle and the count, which lives as long as the process, so
// one still running when the process exits touches nothing freed.
namespace client_process {

// Starts a watcher for |process_id| with |timeout_ms|, the process opened
// before this returns. The count includes it before this returns, so a wait
// that starts afterwards cannot miss it. A process that cannot be opened
// (already gone) needs no watcher: true, nothing counted. False (and
// nothing counted) when the thread cannot be started.
bool StartProcessWatcher(DWORD process_id, uint32_t timeout_ms);

// How many watchers are still running.
long RunningWatcherCount();

// Blocks until no watcher runs any more: at the latest the longest time-out
// after the last watcher started, since each ends its process then.
void WaitForAllWatchers();

// Asks the processes |ids| to end under watchers of |timeout_ms|: a watcher
// each first (so none is missed by a wait), then |message| posted to their
// windows, WM_ENDSESSION with (1, 1) as the session's end sends it, any
// other message with (0, 0).
void CloseUnderWatchers(const std::vector<DWORD>& ids, UINT message,
                        uint32_t timeout_ms);

}  // namespace client_process

#endif  // UTIL_CLIENT_PROCESS_PROCESS_WATCHER_WIN_H_
