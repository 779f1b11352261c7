#ifndef SEVENZ_FILE_WRITE_BEHIND_H_
#define SEVENZ_FILE_WRITE_BEHIND_H_

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "base/platform_thread.h"

namespace _7z {

// Writes all |size| bytes of |data| to |file| at its position: S_OK, or the
// failing write's error as an HRESULT.
HRESULT WriteAll(HANDLE file, const uint8_t* data, size_t size);

// Writes the content of small files already created and closes them, on a
// thread of its own, while the placing thread creates the next ones. Under
// Wine creating, writing and closing each wait for the server; from two
// threads its calls overlap, from one the server idles between them.
//
// Owned and called by one thread (the placing one). The writing thread
// starts with the first file handed over; without it, Hand writes at once.
// At most kPendingBytes of content and kPendingFiles files (open handles)
// wait; Hand blocks beyond that. A file that cannot be written or closed is
// deleted and its failure kept (the first counts); the files after it are
// still written, so that every file handed over is complete or gone. The
// destructor writes what is left.
class FileWriteBehind final : public base::PlatformThread::Delegate {
 public:
  static constexpr size_t kPendingBytes = 1u << 20;
  static constexpr size_t kPendingFiles = 64;

  struct Failure {
    HRESULT result = S_OK;
    std::wstring path;
  };

  FileWriteBehind() = default;
  ~FileWriteBehind() override;
  FileWriteBehind(const FileWriteBehind&) = delete;
  FileWriteBehind& operator=(const FileWriteBehind&) = delete;

  // |file|, open for writing at its start, is |path| and gets |content|;
  // taken over (closed here).
  void Hand(HANDLE file, std::wstring path, std::vector<uint8_t> content);
  // Whether |path| (any case) was handed over and is not written yet.
  bool IsPending(const std::wstring& path);
  // Waits until every file handed over is written and closed; the first
  // failure, if any.
  Failure Flush();
  // The first failure so far, without waiting.
  Failure failure();

 private:
  struct Job {
    HANDLE file;
    std::wstring path;
    std::vector<uint8_t> content;
  };

  void ThreadMain() override;
  // Writes and closes |job|'s file; deletes it and keeps the failure when
  // that fails.
  void Write(Job& job);
  void WakeWriterLocked();
  bool FullLocked() const;

  std::mutex lock_;
  std::condition_variable writer_wake_;
  std::condition_variable owner_wake_;
  std::deque<Job> jobs_;
  size_t pending_bytes_ = 0;
  // A job the writer has taken and not finished.
  bool writing_ = false;
  bool writer_waits_ = false;
  bool owner_waits_ = false;
  bool stopping_ = false;
  Failure failure_;
  std::atomic<bool> failed_{false};
  base::PlatformThread::Handle thread_;
  bool no_thread_ = false;
};

}  // namespace _7z

#endif  // SEVENZ_FILE_WRITE_BEHIND_H_
