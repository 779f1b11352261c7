#ifndef BASE_LOGGING_H_
#define BASE_LOGGING_H_

#include <cstdint>
#include <sstream>
#include <string>

// The one logging facility. A line looks like
//   [pid:tid:MMDD/HHMMSS:tick:SEVERITY:file.cc(42)] message
// and goes to the log file and/or the debugger output and standard error.
//
// LOG(INFO|WARNING|ERROR|ERROR_REPORT|FATAL) << ...;  always written at or
//     above the minimum level (INFO); FATAL stops the process.
// VLOG(n) << ...;  written only when "v" or "vmodule" asks for level n.
// CHECK(cond) << ...;  fatal check, always evaluated.
// DCHECK(cond) << ...;  debug assertion of severity ERROR_REPORT, evaluated
//     only while debug assertions are enabled; the setup runs with them
//     disabled, so a failed DCHECK neither writes nor stops anything.
// Both checks write "Check failed: <expression>. " before any streamed text.

namespace logging {

using LogSeverity = int;
constexpr LogSeverity LOG_INFO = 0;
constexpr LogSeverity LOG_WARNING = 1;
constexpr LogSeverity LOG_ERROR = 2;
constexpr LogSeverity LOG_ERROR_REPORT = 3;
constexpr LogSeverity LOG_FATAL = 4;
constexpr int LOG_NUM_SEVERITIES = 5;
// <windows.h> defines ERROR as 0, which turns LOG(ERROR) into LOG_0.
constexpr LogSeverity LOG_0 = LOG_ERROR;

// Exit code of a process ended by a failed fatal check with no debugger.
constexpr uint32_t kFatalCheckExitCode = 3;

enum LoggingDestination : unsigned {
  LOG_NONE = 0,
  LOG_TO_FILE = 1 << 0,
  // The debugger output (OutputDebugString on Windows) and standard error.
  LOG_TO_SYSTEM_DEBUG_LOG = 1 << 1,
  LOG_TO_ALL = LOG_TO_FILE | LOG_TO_SYSTEM_DEBUG_LOG,
};

enum LogLockingState { LOCK_LOG_FILE, DONT_LOCK_LOG_FILE };
enum OldFileDeletionState { DELETE_OLD_LOG_FILE, APPEND_TO_OLD_LOG_FILE };
enum DcheckState { DISABLE_DCHECK, ENABLE_DCHECK };

struct LoggingSettings {
  LoggingDestination logging_dest = LOG_TO_SYSTEM_DEBUG_LOG;
  std::wstring log_file;
  // LOCK_LOG_FILE serialises writers across processes with a system-wide
  // lock named after the file, so concurrent setups never interleave lines.
  LogLockingState lock_log = LOCK_LOG_FILE;
  OldFileDeletionState delete_old = APPEND_TO_OLD_LOG_FILE;
  DcheckState dcheck_state = DISABLE_DCHECK;
};

// Applies |settings| and reads the verbose levels from the switches "v" and
// "vmodule" of the process command line (if it has been initialised).
// Returns false if the log file was asked for and cannot be opened; logging
// then carries on to the debugger output and standard error, and a WARNING
// line there says why.
bool InitLogging(const LoggingSettings& settings);

// Closes the log file; later messages reopen it if the file is a destination.
void CloseLogFile();

void SetLogItems(bool enable_process_id, bool enable_thread_id,
                 bool enable_timestamp, bool enable_tickcount);

void SetMinLogLevel(int level);
int GetMinLogLevel();

bool DcheckIsOn();
void SetDcheckState(DcheckState state);

// "v": the default verbose level; "vmodule": comma-separated pattern=N pairs
// matched against the source file's base name without extension, or against
// the whole path when the pattern holds a separator ('*' and '?' allowed).
void SetVlogLevels(const std::string& v_switch, const std::string& vmodule);
int GetVlogLevel(const char* file);

// Lets a test see every formatted line first; returning true swallows it.
using LogMessageHandler = bool (*)(LogSeverity severity, const char* file,
                                   int line, size_t message_start,
                                   const std::string& line_text);
void SetLogMessageHandler(LogMessageHandler handler);

// Replaces what a failed fatal check does after writing its line (tests).
using FatalHandler = void (*)(const std::string& line_text);
void SetFatalHandlerForTesting(FatalHandler handler);

const char* SeverityName(LogSeverity severity);

// The prefix fields of one line; formatting is separate from gathering them
// so the exact format can be checked with fixed values.
struct LogPrefix {
  uint32_t process_id = 0;
  uint64_t thread_id = 0;
  int month = 0, day = 0, hour = 0, minute = 0, second = 0;
  uint32_t tick_count = 0;
};
std::string FormatLogPrefix(const LogPrefix& prefix, LogSeverity severity,
                            const char* file, int line);

class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  // For checks: starts the message with "Check failed: <condition>. ".
  LogMessage(const char* file, int line, LogSeverity severity,
             const char* condition);
  ~LogMessage();
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  void Init(const char* file, int line);

  LogSeverity severity_;
  std::ostringstream stream_;
  size_t message_start_ = 0;
  const char* file_;
  int line_;
};

// Turns a stream expression into void so it fits the ternary of LAZY_STREAM.
class LogMessageVoidify {
 public:
  void operator&(std::ostream&) {}
};

}  // namespace logging

#define LAZY_STREAM(stream, condition) \
  !(condition) ? (void)0 : ::logging::LogMessageVoidify() & (stream)

#define LOG_IS_ON(severity) \
  (::logging::LOG_##severity >= ::logging::GetMinLogLevel())
#define LOG(severity)                                                        \
  LAZY_STREAM(                                                               \
      ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOG_##severity)   \
          .stream(),                                                         \
      LOG_IS_ON(severity))

#define VLOG_IS_ON(level) ((level) <= ::logging::GetVlogLevel(__FILE__))
#define VLOG(level)                                                    \
  LAZY_STREAM(                                                         \
      ::logging::LogMessage(__FILE__, __LINE__, -(level)).stream(),    \
      VLOG_IS_ON(level))

#define CHECK(condition)                                               \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__,                \
                                    ::logging::LOG_FATAL, #condition)  \
                  .stream(),                                           \
              !(condition))

#define DCHECK(condition)                                                  \
  LAZY_STREAM(::logging::LogMessage(__FILE__, __LINE__,                    \
                                    ::logging::LOG_ERROR_REPORT,           \
                                    #condition)                            \
                  .stream(),                                               \
              ::logging::DcheckIsOn() && !(condition))

#define NOTREACHED() DCHECK(false)

#endif  // BASE_LOGGING_H_
