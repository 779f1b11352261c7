/*
 * Implements the process-wide logging facility around one leaked LoggingState holding the
 * destination mask, minimum level, prefix items, verbose patterns, handlers and the open log file.
 * A LOG, VLOG or CHECK whose condition holds builds a LogMessage, and its constructor writes the
 * formatted prefix into a string stream. The streamed text follows, and the destructor appends a
 * newline and hands the line to the test handler, then the debugger output and standard error,
 * then the file. InitLogging may be called again to switch destinations, and CloseLogFile drops
 * the file, which WriteToFile reopens lazily.
 */
#include "base/logging.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/command_line.h"
#include "base/location.h"
#include "base/logging_platform.h"
#include "base/utf_string_conversions.h"

namespace logging {

namespace {

// Indexed by severity value, so the order must match LOG_INFO through LOG_FATAL (0 to 4).
const char* const kSeverityNames[LOG_NUM_SEVERITIES] = {
    "INFO", "WARNING", "ERROR", "ERROR_REPORT", "FATAL"};

// One parsed "pattern=N" item of the vmodule switch; level is what GetVlogLevel returns when the
// pattern matches.
struct VmodulePattern {
  std::string pattern;
  int level;
};

// Process-wide logging state. Settings change only during start-up; the
// file itself is guarded by |file_lock|.
struct LoggingState {
  std::atomic<unsigned> destination{LOG_TO_SYSTEM_DEBUG_LOG};
  std::atomic<int> min_level{LOG_INFO};
  std::atomic<bool> dcheck_on{false};
  // These flags choose which optional fields FormatLogPrefix emits; only the timestamp is on by
  // default.
  std::atomic<bool> item_pid{false}, item_tid{false}, item_time{true},
      item_tick{false};
  // Atomic function pointers, so the message destructor can read them without taking a lock.
  std::atomic<LogMessageHandler> handler{nullptr};
  std::atomic<FatalHandler> fatal_handler{nullptr};

  // Guards vlog_default and vmodule, which SetVlogLevels replaces while GetVlogLevel may be
  // reading them.
  std::mutex vlog_lock;
  int vlog_default = 0;
  std::vector<VmodulePattern> vmodule;

  // Guards file_path, lock_file and file; file_path is set only after a successful open, so an
  // empty path means there is nothing to reopen.
  std::mutex file_lock;
  std::wstring file_path;
  bool lock_file = true;
  bool delete_old = false;
  std::unique_ptr<internal::LogFile> file;
};

LoggingState& State() {
  // Leaked on purpose: messages may be logged during static destruction.
  static LoggingState* state = new LoggingState();
  return *state;
}

// '*' and '?' glob match without recursion: a run of stars counts as one,
// and a mismatch only moves the last star's resume point on, so a hostile
// pattern ("********/x") costs at most text length times pattern length.
bool MatchPattern(std::string_view text, std::string_view pattern) {
  size_t t = 0, p = 0;
  size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      while (p < pattern.size() && pattern[p] == '*') ++p;
      // Remember where the pattern resumes after the star run and how far into the text the star
      // has absorbed.
      star = p;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a star, the star absorbs one more text character and the rest of the
      // pattern is retried from just after it.
      p = star;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Only trailing stars may be left over: "ab*" against "ab" skips the star and succeeds, while
  // "a?c" against "ac" runs out of text with 'c' unmatched and fails.
  return p == pattern.size();
}

std::string ModuleName(const char* file) {
  std::string module = base::BaseNameOf(file);
  const size_t dot = module.rfind('.');
  if (dot != std::string::npos) module.resize(dot);
  return module;
}

// Reopens the file lazily after CloseLogFile and always appends, so a reopen never erases lines
// already written; opening and appending both happen under file_lock.
void WriteToFile(LoggingState& state, const std::string& line) {
  std::lock_guard<std::mutex> lock(state.file_lock);
  if (!state.file && !state.file_path.empty()) {
    uint32_t error = 0;
    state.file = internal::OpenLogFile(state.file_path, state.lock_file,
                                       /*delete_old=*/false, &error);
  }
  if (state.file) state.file->Append(line);
}

}  // namespace

// Negative verbose severities and other out-of-range values fall back to "VERBOSE";
// FormatLogPrefix adds the level number itself.
const char* SeverityName(LogSeverity severity) {
  if (severity >= 0 && severity < LOG_NUM_SEVERITIES)
    return kSeverityNames[severity];
  return "VERBOSE";
}

bool InitLogging(const LoggingSettings& settings) {
  LoggingState& state = State();
  state.dcheck_on = settings.dcheck_state == ENABLE_DCHECK;

  // Each call re-reads both switches and replaces any levels set earlier by SetVlogLevels.
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  if (command_line) {
    SetVlogLevels(command_line->GetSwitchValueASCII("v"),
                  command_line->GetSwitchValueASCII("vmodule"));
  }

  bool file_ok = true;
  uint32_t error = 0;
  {
    // The old file is closed and the new one opened under one lock, so a concurrent message never
    // writes through a half-switched state.
    std::lock_guard<std::mutex> lock(state.file_lock);
    state.file.reset();
    state.file_path.clear();
    state.lock_file = settings.lock_log == LOCK_LOG_FILE;
    if (settings.logging_dest & LOG_TO_FILE) {
      state.file = internal::OpenLogFile(
          settings.log_file, state.lock_file,
          settings.delete_old == DELETE_OLD_LOG_FILE, &error);
      file_ok = state.file != nullptr;
      if (file_ok) state.file_path = settings.log_file;
    }
  }
  unsigned destination = settings.logging_dest;
  // When the open fails, the whole mask is replaced by the debug output, even if that destination
  // was not requested.
  if (!file_ok) destination = LOG_TO_SYSTEM_DEBUG_LOG;
  state.destination = destination;
  // The warning is logged only after destination is updated, so it reaches the fallback output and
  // not the file that failed.
  if (!file_ok) {
    LOG(WARNING) << "cannot open log file " << base::WideToUTF8(settings.log_file)
                 << ", ErrorID = " << error
                 << "; logging to the debugger output and standard error only";
  }
  return file_ok;
}

void CloseLogFile() {
  LoggingState& state = State();
  std::lock_guard<std::mutex> lock(state.file_lock);
  state.file.reset();
}

void SetLogItems(bool enable_process_id, bool enable_thread_id,
                 bool enable_timestamp, bool enable_tickcount) {
  LoggingState& state = State();
  state.item_pid = enable_process_id;
  state.item_tid = enable_thread_id;
  state.item_time = enable_timestamp;
  state.item_tick = enable_tickcount;
}

void SetMinLogLevel(int level) { State().min_level = level; }
int GetMinLogLevel() { return State().min_level; }

bool DcheckIsOn() { return State().dcheck_on; }
void SetDcheckState(DcheckState state) {
  State().dcheck_on = state == ENABLE_DCHECK;
}

void SetVlogLevels(const std::string& v_switch, const std::string& vmodule) {
  LoggingState& state = State();
  std::lock_guard<std::mutex> lock(state.vlog_lock);
  // atoi gives 0 for text that is not a number, so a malformed "v" leaves verbose logging off.
  state.vlog_default = v_switch.empty() ? 0 : std::atoi(v_switch.c_str());
  state.vmodule.clear();
  size_t start = 0;
  // Using <= visits the last item even when it is empty: "other=5,logging_unit*=3" yields two
  // entries in that order, and an empty string yields one empty item that is skipped.
  while (start <= vmodule.size()) {
    size_t end = vmodule.find(',', start);
    if (end == std::string::npos) end = vmodule.size();
    const std::string item = vmodule.substr(start, end - start);
    // The last '=' splits pattern from level, so "a=b=3" gives pattern "a=b" and level 3; eq > 0
    // drops items with an empty pattern such as "=3".
    const size_t eq = item.rfind('=');
    if (eq != std::string::npos && eq > 0)
      state.vmodule.push_back({item.substr(0, eq), std::atoi(item.c_str() + eq + 1)});
    start = end + 1;
  }
}

int GetVlogLevel(const char* file) {
  LoggingState& state = State();
  std::lock_guard<std::mutex> lock(state.vlog_lock);
  if (!state.vmodule.empty()) {
    const std::string module = ModuleName(file);
    // Entries are tried in switch order and the first match wins, so "other=5,*=1" gives 5 for
    // other.cc.
    for (const VmodulePattern& entry : state.vmodule) {
      const bool by_path = entry.pattern.find_first_of("\\/") != std::string::npos;
      if (MatchPattern(by_path ? std::string_view(file) : module, entry.pattern))
        return entry.level;
    }
  }
  return state.vlog_default;
}

void SetLogMessageHandler(LogMessageHandler handler) { State().handler = handler; }

void SetFatalHandlerForTesting(FatalHandler handler) {
  State().fatal_handler = handler;
}

// With every item on this builds e.g.
// "[1234:56:0307/090502:789:ERROR_REPORT:task_xml_parser.cc(45)] "; a severity of -2 becomes
// "VERBOSE2".
std::string FormatLogPrefix(const LogPrefix& prefix, LogSeverity severity,
                            const char* file, int line) {
  LoggingState& state = State();
  char buffer[160];
  std::string out = "[";
  if (state.item_pid) out += std::to_string(prefix.process_id) + ':';
  if (state.item_tid) out += std::to_string(prefix.thread_id) + ':';
  if (state.item_time) {
    std::snprintf(buffer, sizeof(buffer), "%02d%02d/%02d%02d%02d:", prefix.month,
                  prefix.day, prefix.hour, prefix.minute, prefix.second);
    out += buffer;
  }
  if (state.item_tick) out += std::to_string(prefix.tick_count) + ':';
  if (severity >= 0) {
    out += SeverityName(severity);
  } else {
    out += "VERBOSE" + std::to_string(-severity);
  }
  out += ':';
  out += base::BaseNameOf(file);
  out += '(' + std::to_string(line) + ")] ";
  return out;
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity,
                       const char* condition)
    : severity_(severity), file_(file), line_(line) {
  Init(file, line);
  stream_ << "Check failed: " << condition << ". ";
}

void LogMessage::Init(const char* file, int line) {
  LogPrefix prefix;
  prefix.process_id = internal::CurrentProcessId();
  prefix.thread_id = internal::CurrentThreadId();
  internal::FillLocalTime(&prefix);
  prefix.tick_count = internal::TickCount();
  stream_ << FormatLogPrefix(prefix, severity_, file, line);
  // Offset just past the prefix, given to the message handler so it can split prefix from text;
  // for checks the "Check failed" text lies after this point.
  message_start_ = static_cast<size_t>(stream_.tellp());
}

LogMessage::~LogMessage() {
  stream_ << '\n';
  const std::string line = stream_.str();
  LoggingState& state = State();

  // Handler and destination are each read once, so a concurrent change applies either wholly or
  // not at all to this line.
  const LogMessageHandler handler = state.handler;
  // A handler that returns true keeps the line off every destination, but a fatal message still
  // stops the process below.
  const bool swallowed =
      handler && handler(severity_, file_, line_, message_start_, line);
  if (!swallowed) {
    const unsigned destination = state.destination;
    if (destination & LOG_TO_SYSTEM_DEBUG_LOG) {
      internal::WriteToDebugger(line);
      std::fwrite(line.data(), 1, line.size(), stderr);
      std::fflush(stderr);
    }
    if (destination & LOG_TO_FILE) WriteToFile(state, line);
  }

  if (severity_ == LOG_FATAL) {
    const FatalHandler fatal_handler = state.fatal_handler;
    // With a test fatal handler installed, the destructor returns normally and the process keeps
    // running.
    if (fatal_handler) {
      fatal_handler(line);
      return;
    }
    internal::BreakOrTerminate();
  }
}

}  // namespace logging
