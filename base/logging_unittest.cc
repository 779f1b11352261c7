/*
 * Tests the logging facility end to end: the exact prefix layout, one line per message, lazy debug
 * checks, fatal checks both with a test fatal handler and with a real process exit, verbose levels
 * from "v" and "vmodule" globs, and file output. LoggingTest resets dcheck, verbose and fatal
 * state in TearDown so each test starts from the same state. The multi-process test relaunches
 * ChildWriter as several child processes sharing one log file, then checks that every line in the
 * result is whole.
 */
#include "base/logging.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/scoped_temp_dir.h"

namespace logging {
namespace {

// Captures every line logged during the test instead of writing it.
class LoggingTest : public testing::Test {
 protected:
  // Enables every optional prefix field so the regexes below can expect pid, tid, time and tick.
  void SetUp() override { SetLogItems(true, true, true, true); }
  void TearDown() override {
    SetDcheckState(DISABLE_DCHECK);
    SetVlogLevels("", "");
    SetFatalHandlerForTesting(nullptr);
  }
  std::vector<std::string> lines() const { return capture_.lines(); }

  test::ScopedLogCapture capture_;
};

TEST_F(LoggingTest, PrefixFormat) {
  LogPrefix prefix;
  prefix.process_id = 1234;
  prefix.thread_id = 56;
  prefix.month = 3;
  prefix.day = 7;
  prefix.hour = 9;
  prefix.minute = 5;
  prefix.second = 2;
  prefix.tick_count = 789;
  // Traced: pid 1234, tid 56, month 3 and day 7 as "0307", 9:05:02 as "090502", tick 789, then
  // only the base name of the backslash path.
  EXPECT_EQ("[1234:56:0307/090502:789:ERROR_REPORT:task_xml_parser.cc(45)] ",
            FormatLogPrefix(prefix, LOG_ERROR_REPORT,
                            "C:\\src\\task\\task_xml_parser.cc", 45));
  SetLogItems(false, false, true, false);
  // With only the timestamp on, the pid, tid and tick fields disappear along with their colons.
  EXPECT_EQ("[0307/090502:WARNING:a.cc(1)] ",
            FormatLogPrefix(prefix, LOG_WARNING, "/x/a.cc", 1));
}

TEST_F(LoggingTest, WritesOneLinePerMessageWithEverySeverityName) {
  LOG(INFO) << "install mode: " << "silent";
  LOG(WARNING) << "w";
  LOG(ERROR) << "e";
  LOG(ERROR_REPORT) << "r";
  ASSERT_EQ(4u, lines().size());
  const std::regex line_format(
      R"(^\[\d+:\d+:\d{4}/\d{6}:\d+:(INFO|WARNING|ERROR|ERROR_REPORT):logging_unittest\.cc\(\d+\)\] .*\n$)");
  for (const std::string& line : lines())
    EXPECT_TRUE(std::regex_match(line, line_format)) << line;
  EXPECT_NE(std::string::npos, lines()[0].find(":INFO:"));
  EXPECT_NE(std::string::npos, lines()[0].find("] install mode: silent\n"));
  EXPECT_NE(std::string::npos, lines()[3].find(":ERROR_REPORT:"));
}

TEST_F(LoggingTest, DebugAssertionsAreInertWhileDisabled) {
  int evaluated = 0;
  auto failing = [&] {
    ++evaluated;
    return false;
  };
  // DcheckIsOn() is false, so the && short-circuits and failing() never runs.
  DCHECK(failing()) << "not written";
  EXPECT_EQ(0, evaluated);
  EXPECT_TRUE(lines().empty());

  SetDcheckState(ENABLE_DCHECK);
  const bool is_initialized_ = false;
  // The macro stringises the expression, so the line shows the variable's name.
  DCHECK(is_initialized_) << "extra";
  ASSERT_EQ(1u, lines().size());
  EXPECT_NE(std::string::npos,
            lines()[0].find(":ERROR_REPORT:logging_unittest.cc("));
  EXPECT_NE(std::string::npos,
            lines()[0].find("] Check failed: is_initialized_. extra\n"));
}

std::string* g_fatal_line = nullptr;
void RecordFatal(const std::string& line) { *g_fatal_line = line; }

TEST_F(LoggingTest, FatalCheckIsAlwaysEvaluated) {
  std::string fatal_line;
  g_fatal_line = &fatal_line;
  SetFatalHandlerForTesting(&RecordFatal);
  int calls = 0;
  // The condition runs exactly once even though it passes, so calls becomes 1 and nothing is
  // logged.
  CHECK(++calls == 1) << "never";
  EXPECT_TRUE(fatal_line.empty());
  // RecordFatal stores the line and returns, so the test survives the failed CHECK and can inspect
  // it.
  CHECK(calls == 2) << "stop";
  EXPECT_EQ(1, calls);
  EXPECT_NE(std::string::npos, fatal_line.find(":FATAL:"));
  EXPECT_NE(std::string::npos, fatal_line.find("Check failed: calls == 2. stop"));
}

TEST(LoggingDeathTest, FailedFatalCheckEndsTheProcess) {
  // The threadsafe style runs the statement in a fresh process, where no fatal handler is set and
  // BreakOrTerminate ends it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH({ CHECK(1 + 1 == 3) << "arithmetic"; },
               "Check failed: 1 \\+ 1 == 3\\. arithmetic");
}

TEST_F(LoggingTest, VerboseLevelsFromVAndVmodule) {
  VLOG(1) << "hidden by default";
  EXPECT_TRUE(lines().empty());

  SetVlogLevels("1", "");
  VLOG(1) << "shown";
  VLOG(2) << "hidden";
  ASSERT_EQ(1u, lines().size());
  EXPECT_NE(std::string::npos, lines()[0].find(":VERBOSE1:"));

  // The backslash path reduces to module "logging_unittest", which matches "logging_unit*";
  // "third" matches no entry and gets the default 0.
  SetVlogLevels("0", "other=5,logging_unit*=3");
  EXPECT_EQ(3, GetVlogLevel("C:\\src\\base\\logging_unittest.cc"));
  EXPECT_EQ(5, GetVlogLevel("/src/other.cc"));
  EXPECT_EQ(0, GetVlogLevel("/src/third.cc"));
  SetVlogLevels("", "*/task/*=2");
  EXPECT_EQ(2, GetVlogLevel("/src/task/a.cc"));
  EXPECT_EQ(0, GetVlogLevel("/src/setup/a.cc"));
}

TEST_F(LoggingTest, VmodulePatternsMatchAsGlobs) {
  const struct {
    const char* vmodule;
    const char* file;
    int level;
  } kCases[] = {
      {"a?c=1", "/src/abc.cc", 1},
      {"a?c=1", "/src/ac.cc", 0},
      {"*=4", "/src/anything.cc", 4},
      {"ab*=1", "/src/ab.cc", 1},
      {"*b*d=1", "/src/abcbd.cc", 1},
      {"*b*d=1", "/src/abcbde.cc", 0},
      {"**x**=2", "/src/x.cc", 2},
      {"*/task/*=2", "C:/src/task/a.cc", 2},
      {"*/task/*=2", "/src/tasks/a.cc", 0},
  };
  // "a?c" needs exactly one character at '?', "abcbde" fails "*b*d" because of the trailing e, and
  // "/src/tasks/a.cc" does not contain "/task/".
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.vmodule << " " << c.file);
    // Each case replaces vmodule entirely, and "v" is 0, so a non-match reads as level 0.
    SetVlogLevels("0", c.vmodule);
    EXPECT_EQ(c.level, GetVlogLevel(c.file));
  }
}

// Patterns that make a backtracking matcher try every split of the text
// (it would take years on these): the match must end, with the right answer.
TEST_F(LoggingTest, HostileVmodulePatternsEnd) {
  const std::string long_name(200, 'a');
  const std::string long_path = "/" + std::string(60, 'd') + "/" +
                                std::string(60, 'e') + "/" + long_name + ".cc";
  // The first pattern is matched against the whole path and fails on ".cc"; the second is matched
  // against a name of only 'a's and fails for want of a 'b', so the level stays 0.
  SetVlogLevels("0", "********/x=1,*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b=2");
  EXPECT_EQ(0, GetVlogLevel(long_path.c_str()));
  SetVlogLevels("0", "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a=3");
  EXPECT_EQ(3, GetVlogLevel(long_path.c_str()));
  // Five thousand stars collapse into one, and ".c?" matches ".cc" at the end of the path.
  SetVlogLevels("0", std::string(5000, '*') + "/" + long_name + ".c?=5");
  EXPECT_EQ(5, GetVlogLevel(long_path.c_str()));
}

// These settings log to the given file only, with the default locking and appending.
LoggingSettings FileSettings(const std::wstring& file) {
  LoggingSettings settings;
  settings.logging_dest = LOG_TO_FILE;
  settings.log_file = file;
  return settings;
}

TEST(LoggingFileTest, AppendsToAnExistingFile) {
  test::ScopedTempDir dir;
  const std::wstring file = base::JoinPath(dir.path(), L"vela_setup.log");
  ASSERT_TRUE(base::WriteStringToFile(file, "earlier run\n"));
  // Default settings append, so the earlier run's text must still start at offset 0.
  ASSERT_TRUE(InitLogging(FileSettings(file)));
  LOG(INFO) << "second run";
  CloseLogFile();
  InitLogging(LoggingSettings());

  std::string contents;
  ASSERT_TRUE(base::ReadFileToString(file, &contents));
  EXPECT_EQ(0u, contents.find("earlier run\n"));
  EXPECT_NE(std::string::npos, contents.find("] second run\n"));
}

TEST_F(LoggingTest, UnwritableLogFileFallsBackToDebugOutput) {
  test::ScopedTempDir dir;
  // A folder where the file must go: the file cannot be opened.
  const std::wstring file = base::JoinPath(dir.path(), L"vela_setup.log");
  ASSERT_TRUE(base::CreateDirectoryAndParents(file));
  LoggingSettings settings = FileSettings(file);
  settings.logging_dest = LOG_TO_ALL;
  // The open fails, so InitLogging returns false after logging the WARNING line that the capture
  // sees first.
  EXPECT_FALSE(InitLogging(settings));
  LOG(INFO) << "still logged";
  InitLogging(LoggingSettings());

  ASSERT_EQ(2u, lines().size());
  EXPECT_NE(std::string::npos, lines()[0].find(":WARNING:"));
  EXPECT_NE(std::string::npos, lines()[0].find("cannot open log file"));
  EXPECT_NE(std::string::npos, lines()[1].find("still logged"));
}

constexpr char kChildLogEnv[] = "ORVANE_TEST_CHILD_LOG";
constexpr int kChildLines = 400;
constexpr int kChildren = 4;

// Runs only as a child of ConcurrentProcessesNeverInterleaveLines.
TEST(LoggingMultiProcessTest, ChildWriter) {
  const std::string path = test::GetEnv(kChildLogEnv);
  if (path.empty()) GTEST_SKIP() << "runs only as a child process";
  // The path arrives as narrow text and is widened byte by byte.
  ASSERT_TRUE(InitLogging(FileSettings(std::wstring(path.begin(), path.end()))));
  SetLogItems(true, true, true, true);
  const std::string payload(150, 'x');
  for (int i = 0; i < kChildLines; ++i) LOG(INFO) << "line " << i << " " << payload;
  CloseLogFile();
}

TEST(LoggingMultiProcessTest, ConcurrentProcessesNeverInterleaveLines) {
  test::ScopedTempDir dir;
  const std::wstring file = base::JoinPath(dir.path(), L"shared.log");
  ASSERT_EQ(kChildren,
            test::RunChildTests("LoggingMultiProcessTest.ChildWriter",
                                kChildren, kChildLogEnv,
                                std::string(file.begin(), file.end())));
  std::string contents;
  ASSERT_TRUE(base::ReadFileToString(file, &contents));
  std::istringstream in(contents);
  const std::regex line_format(
      R"(^\[\d+:\d+:\d{4}/\d{6}:\d+:INFO:logging_unittest\.cc\(\d+\)\] line \d+ x{150}\r?$)");
  int count = 0;
  for (std::string line; std::getline(in, line); ++count)
    ASSERT_TRUE(std::regex_match(line, line_format)) << "line " << count << ": " << line;
  // Interleaved writes would break the regex or change the count; 4 children times 400 lines gives
  // 1600.
  EXPECT_EQ(kChildren * kChildLines, count);
}

}  // namespace
}  // namespace logging
