#ifndef ROLLBACK_RESUME_ENTRY_WRITER_WIN_H_
#define ROLLBACK_RESUME_ENTRY_WRITER_WIN_H_

#include <atomic>
#include <string>

#include "base/platform_thread.h"
#include "rollback/run_once_win.h"

namespace rollback {

// Makes a run's RunOnce entry (WriteResumeEntry: copy, signature check,
// entry) on a thread of its own, beside the run. The copy and its check
// take about half a second for a large setup, and no change of the run
// needs the entry first: until it is there, an interrupted run is played
// back by the next start of the setup or the uninstaller
// (interrupted_runs_win.h), as when the entry cannot be made at all.
//
// Start() and Finish() belong to one caller at a time (the journal calls
// them under its lock); the thread touches only what Start() gave it and
// takes no lock, so Finish() may wait for it under any lock. The
// destructor waits for the thread too; nothing is undone by it.
class ResumeEntryWriter : base::PlatformThread::Delegate {
 public:
  ResumeEntryWriter() = default;
  ~ResumeEntryWriter() override;
  ResumeEntryWriter(const ResumeEntryWriter&) = delete;
  ResumeEntryWriter& operator=(const ResumeEntryWriter&) = delete;

  // Waits for an earlier thread (its outcome is dropped), then starts
  // copying |program| to |copy|, checking the copy with |check| and
  // writing the entry. When no thread can be started (logged) that is done
  // on the calling thread before the call returns.
  void Start(std::wstring program, std::wstring copy, ProgramCheck check);
  // Whether the thread is still at work.
  bool busy() const;
  // Waits for the thread; the copy the entry starts, or empty when no
  // entry was made (none started, or it failed, logged).
  std::wstring Finish();

 private:
  void ThreadMain() override;
  void Write();

  base::PlatformThread::Handle thread_;
  std::wstring program_;
  std::wstring copy_;
  ProgramCheck check_ = nullptr;
  bool written_ = false;  // read after the thread is joined
  std::atomic<bool> done_{true};
};

}  // namespace rollback

#endif  // ROLLBACK_RESUME_ENTRY_WRITER_WIN_H_
