/*
 * Supplies the POSIX side of the logging platform layer: process and thread ids, a millisecond
 * monotonic tick, local time for the prefix, and an append-only log file. OpenLogFile returns a
 * PosixLogFile that owns its descriptor and, when locking is asked for, holds an exclusive flock
 * around each whole-line write.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/logging_platform.h"
#include "base/utf_string_conversions.h"

namespace logging::internal {

namespace {

class PosixLogFile : public LogFile {
 public:
  PosixLogFile(int fd, bool lock) : fd_(fd), lock_(lock) {}
  ~PosixLogFile() override { ::close(fd_); }

  void Append(const std::string& line) override {
    if (lock_) ::flock(fd_, LOCK_EX);
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
      // Retries after a signal interruption and continues after partial writes until the line is
      // out; any other error or a zero-byte write abandons the rest.
      const ssize_t written = ::write(fd_, data, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      data += written;
      left -= static_cast<size_t>(written);
    }
    if (lock_) ::flock(fd_, LOCK_UN);
  }

 private:
  int fd_;
  bool lock_;
};

// Converts to UTF-8 and turns backslashes into slashes, so Windows-style paths still open.
std::string ToNative(const std::wstring& path) {
  std::string native = base::WideToUTF8(path);
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

}  // namespace

uint32_t CurrentProcessId() { return static_cast<uint32_t>(::getpid()); }
uint64_t CurrentThreadId() {
  return static_cast<uint64_t>(::syscall(SYS_gettid));
}

uint32_t TickCount() {
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

void FillLocalTime(LogPrefix* prefix) {
  const time_t now = ::time(nullptr);
  struct tm local;
  ::localtime_r(&now, &local);
  // tm_mon counts from 0, so January becomes 1 as the prefix expects.
  prefix->month = local.tm_mon + 1;
  prefix->day = local.tm_mday;
  prefix->hour = local.tm_hour;
  prefix->minute = local.tm_min;
  prefix->second = local.tm_sec;
}

void WriteToDebugger(const std::string&) {}

void BreakOrTerminate() { std::abort(); }

std::unique_ptr<LogFile> OpenLogFile(const std::wstring& path, bool lock,
                                     bool delete_old, uint32_t* error) {
  const std::string native = ToNative(path);
  if (delete_old) ::unlink(native.c_str());
  // O_APPEND makes each write land at the current end even with other writers; O_CLOEXEC keeps the
  // descriptor out of child processes.
  const int fd =
      ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = static_cast<uint32_t>(errno);
    return nullptr;
  }
  return std::make_unique<PosixLogFile>(fd, lock);
}

}  // namespace logging::internal
