#include "util/client_process/process_watcher_win.h"

#include <memory>
#include <utility>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "util/client_process/client_process_win.h"

namespace client_process {

namespace {

// Changed only with interlocked operations; a plain integer, so nothing
// is destroyed at exit while a watcher may still run.
volatile LONG g_running_watchers = 0;

// A terminated process is normally gone at once; never wait for ever.
constexpr DWORD kTerminationWaitMs = 5000;
// How often a wait for the watchers looks at their count.
constexpr DWORD kWaitPollMs = 10;

struct WatchRequest {
  base::ScopedHandle process;
  DWORD process_id;
  DWORD timeout_ms;
};

DWORD WINAPI Watch(void* parameter) {
  std::unique_ptr<WatchRequest> owned(static_cast<WatchRequest*>(parameter));
  const WatchRequest& request = *owned;
  const base::ScopedHandle& process = request.process;
  if (::WaitForSingleObject(process.Get(), request.timeout_ms) == WAIT_TIMEOUT) {
    LOG(INFO) << "process " << request.process_id << " did not exit in "
              << request.timeout_ms << " ms, terminating it";
    if (::TerminateProcess(process.Get(), 0))
      ::WaitForSingleObject(process.Get(), kTerminationWaitMs);
    else
      LOG(ERROR) << "TerminateProcess failed, ErrorID = " << ::GetLastError();
  }
  owned.reset();
  ::InterlockedDecrement(&g_running_watchers);
  return 0;
}

}  // namespace

bool StartProcessWatcher(DWORD process_id, uint32_t timeout_ms) {
  // Opened here rather than on the watcher's thread: an id whose process
  // ends before that thread runs may already name another process, which
  // the watcher would then end.
  base::ScopedHandle process(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE,
                                           FALSE, process_id));
  if (!process.IsValid()) {
    LOG(INFO) << "process " << process_id
              << " needs no watcher, it cannot be opened (gone?), ErrorID = "
              << ::GetLastError();
    return true;
  }
  ::InterlockedIncrement(&g_running_watchers);
  auto request = std::make_unique<WatchRequest>(
      WatchRequest{std::move(process), process_id, timeout_ms});
  HANDLE thread = ::CreateThread(nullptr, 0, &Watch, request.get(), 0, nullptr);
  if (!thread) {
    LOG(ERROR) << "CreateThread for a process watcher failed, ErrorID = "
               << ::GetLastError();
    ::InterlockedDecrement(&g_running_watchers);
    return false;
  }
  request.release();  // The thread owns it now.
  // Detached: nobody joins a watcher.
  ::CloseHandle(thread);
  return true;
}

long RunningWatcherCount() {
  return ::InterlockedCompareExchange(&g_running_watchers, 0, 0);
}

void WaitForAllWatchers() {
  while (RunningWatcherCount() > 0) ::Sleep(kWaitPollMs);
}

void CloseUnderWatchers(const std::vector<DWORD>& ids, UINT message,
                        uint32_t timeout_ms) {
  for (DWORD id : ids) StartProcessWatcher(id, timeout_ms);
  if (message == WM_ENDSESSION)
    PostToWindowsOf(ids, WM_ENDSESSION, 1, 1);
  else
    PostToWindowsOf(ids, message, 0, 0);
}

}  // namespace client_process
