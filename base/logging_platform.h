#ifndef BASE_LOGGING_PLATFORM_H_
#define BASE_LOGGING_PLATFORM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "base/logging.h"

// What the logging facility needs from the operating system; one
// implementation per platform (logging_win.cc, logging_posix.cc).
namespace logging::internal {

uint32_t CurrentProcessId();
uint64_t CurrentThreadId();
uint32_t TickCount();
void FillLocalTime(LogPrefix* prefix);

// The debugger output; standard error is written by the caller.
void WriteToDebugger(const std::string& text);

// Stops the process after a failed fatal check: breaks into an attached
// debugger, otherwise ends the process at once.
[[noreturn]] void BreakOrTerminate();

// An open log file. Append() writes one whole line as a single write while
// holding the system-wide lock (when asked for), so lines from several
// processes never interleave.
class LogFile {
 public:
  virtual ~LogFile() = default;
  virtual void Append(const std::string& line) = 0;
};

// Null if the file cannot be opened; |*error| gets the system error.
std::unique_ptr<LogFile> OpenLogFile(const std::wstring& path, bool lock,
                                     bool delete_old, uint32_t* error);

}  // namespace logging::internal

#endif  // BASE_LOGGING_PLATFORM_H_
