/*
 * Runs WriteResumeEntry on a worker thread, or inline when no thread starts, and hands back the
 * copy's path only after joining. Finish is what makes the thread's result readable.
 */
#include "rollback/resume_entry_writer_win.h"

#include <windows.h>

#include <utility>

#include "base/logging.h"

namespace rollback {

ResumeEntryWriter::~ResumeEntryWriter() { Finish(); }

void ResumeEntryWriter::Start(std::wstring program, std::wstring copy,
                              ProgramCheck check) {
  Finish();
  program_ = std::move(program);
  copy_ = std::move(copy);
  check_ = check;
  written_ = false;
  done_ = false;
  // When Create fails, Write runs right here, so Finish still sees an outcome.
  if (base::PlatformThread::Create(0, this, &thread_)) return;
  LOG(WARNING) << "no thread for the RunOnce entry, ErrorID = " << ::GetLastError()
               << ": made before the run goes on";
  Write();
}

// done_ is atomic because the worker sets it while other threads may read it.
bool ResumeEntryWriter::busy() const { return !done_; }

std::wstring ResumeEntryWriter::Finish() {
  base::PlatformThread::Join(&thread_);
  std::wstring copy;
  // Only a written entry hands back its copy; the fields are reset either way.
  if (written_) copy = std::move(copy_);
  written_ = false;
  copy_.clear();
  return copy;
}

void ResumeEntryWriter::ThreadMain() {
  base::PlatformThread::SetName("ResumeEntry");
  Write();
}

void ResumeEntryWriter::Write() {
  written_ = WriteResumeEntry(program_, copy_, check_);
  done_ = true;
}

}  // namespace rollback
