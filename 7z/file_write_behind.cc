/*
 * Queues file contents, each with its open handle, on a FIFO. A writer thread started on first use
 * drains the queue, writing and closing each file, so the placing thread can go on creating files.
 * Hand enqueues under lock_ and blocks while the queue is full. The writer takes one job at a time
 * and releases the lock while it writes. Two condition variables pair with writer_waits_ and
 * owner_waits_, so each side is notified only while it waits. Flush and the destructor both rely
 * on the writer draining the queue before it sleeps or exits.
 */
#include "7z/file_write_behind.h"

#include <utility>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"

namespace _7z {

namespace {

// The writer is woken for a batch, not for every file: each wake-up is a
// call into the Wine server too.
constexpr size_t kWakeFiles = 8;
// 256 KiB with the 1 MiB pending limit.
constexpr size_t kWakeBytes = FileWriteBehind::kPendingBytes / 4;

}  // namespace

HRESULT WriteAll(HANDLE file, const uint8_t* data, size_t size) {
  while (size > 0) {
    DWORD written = 0;
    if (!::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr))
      return HRESULT_FROM_WIN32(::GetLastError());
    // A write that succeeds yet moves no bytes would otherwise loop forever.
    if (written == 0) return HRESULT_FROM_WIN32(ERROR_WRITE_FAULT);
    data += written;
    size -= written;
  }
  return S_OK;
}

FileWriteBehind::~FileWriteBehind() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The writer looks at stopping_ only when the queue is empty, so every pending job is still
    // written before the thread returns.
    stopping_ = true;
    writer_wake_.notify_one();
  }
  base::PlatformThread::Join(&thread_);
}

void FileWriteBehind::Hand(HANDLE file, std::wstring path,
                           std::vector<uint8_t> content) {
  Job job{file, std::move(path), std::move(content)};
  // The thread starts with the first handed file. A failed start latches no_thread_, so the start
  // is not retried and every later file is written synchronously here.
  if (thread_.is_null() && !no_thread_ &&
      !base::PlatformThread::Create(0, this, &thread_)) {
    LOG(WARNING) << "no thread to write files behind, error "
                 << ::GetLastError();
    no_thread_ = true;
  }
  if (no_thread_) {
    Write(job);
    return;
  }
  std::unique_lock<std::mutex> hold(lock_);
  // Full counts bytes that are not yet written, including the job the writer is busy with, because
  // pending_bytes_ drops only after that write.
  while (FullLocked()) {
    owner_waits_ = true;
    WakeWriterLocked();
    owner_wake_.wait(hold);
    owner_waits_ = false;
  }
  pending_bytes_ += job.content.size();
  jobs_.push_back(std::move(job));
  // Below both thresholds the writer is not woken: three 1 KiB files stay queued until more
  // arrive, the queue fills, or Flush or the destructor wakes it.
  if (jobs_.size() >= kWakeFiles || pending_bytes_ >= kWakeBytes)
    WakeWriterLocked();
}

bool FileWriteBehind::IsPending(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  // Only queued jobs are searched; a job the writer has already taken is not reported while it is
  // being written.
  for (const Job& job : jobs_) {
    if (base::PathsEqual(job.path, path)) return true;
  }
  return false;
}

FileWriteBehind::Failure FileWriteBehind::Flush() {
  std::unique_lock<std::mutex> hold(lock_);
  // writing_ covers the job taken off the queue but not yet closed; the writer notifies the owner
  // when it finds the queue empty.
  while (!jobs_.empty() || writing_) {
    owner_waits_ = true;
    WakeWriterLocked();
    owner_wake_.wait(hold);
    owner_waits_ = false;
  }
  return failure_;
}

FileWriteBehind::Failure FileWriteBehind::failure() {
  // The acquire load pairs with the release store in Write, so once failed_ reads true failure_
  // has been set; the lock is still taken to read it.
  if (!failed_.load(std::memory_order_acquire)) return {};
  std::lock_guard<std::mutex> hold(lock_);
  return failure_;
}

bool FileWriteBehind::FullLocked() const {
  return pending_bytes_ >= kPendingBytes || jobs_.size() >= kPendingFiles;
}

void FileWriteBehind::WakeWriterLocked() {
  if (writer_waits_) writer_wake_.notify_one();
}

void FileWriteBehind::ThreadMain() {
  base::PlatformThread::SetName("Setup_FileWriter");
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    if (jobs_.empty()) {
      if (owner_waits_) owner_wake_.notify_one();
      if (stopping_) return;
      writer_waits_ = true;
      writer_wake_.wait(hold);
      writer_waits_ = false;
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    writing_ = true;
    hold.unlock();
    Write(job);
    hold.lock();
    writing_ = false;
    pending_bytes_ -= job.content.size();
    // The owner waits for room until half is free, so that it is not woken
    // for every file.
    if (owner_waits_ && !jobs_.empty() && pending_bytes_ < kPendingBytes / 2 &&
        jobs_.size() < kPendingFiles / 2)
      owner_wake_.notify_one();
  }
}

void FileWriteBehind::Write(Job& job) {
  HRESULT result = WriteAll(job.file, job.content.data(), job.content.size());
  // The handle is closed whatever the write gave. A close error is reported only when the write
  // itself succeeded, so the earlier error is the one kept.
  if (!::CloseHandle(job.file) && SUCCEEDED(result))
    result = HRESULT_FROM_WIN32(::GetLastError());
  if (SUCCEEDED(result)) return;
  LOG(ERROR) << "write file : " << base::WideToUTF8(job.path)
             << " failed, error code : 0x" << std::hex
             << static_cast<unsigned long>(result);
  // Half a file must not look complete.
  if (!::DeleteFileW(job.path.c_str()))
    LOG(ERROR) << "delete unfinished file : " << base::WideToUTF8(job.path)
               << " failed, last error : " << ::GetLastError();
  std::lock_guard<std::mutex> hold(lock_);
  // Only the first failure is kept; later failing files are still logged and deleted.
  if (failure_.result != S_OK) return;
  failure_ = {result, job.path};
  failed_.store(true, std::memory_order_release);
}

}  // namespace _7z
