/*
 * Tests the full JSON text of RunSummaryJson and the empty-folder case, including string escapes
 * and the millisecond formatting.
 */
#include "deploy/run_summary.h"

#include <string>

#include "gtest/gtest.h"

namespace deploy {
namespace {

TEST(RunSummaryTest, JsonHasEveryMemberEscaped) {
  RunSummary summary;
  summary.outcome = RunOutcome::kCompletedRestartNeeded;
  summary.exit_code = 3010;
  summary.version = L"52.32.0.7246.0";
  summary.install_folder = L"C:\\部署 测试\\Vela \"2013\"";
  summary.restart_needed = true;
  summary.duration_ms = 12045;
  // A tab and a control byte in the log file name, expected below as the short tab escape and a
  // four-digit unicode escape.
  summary.log_file = L"D:\\logs\\a\tb\x01.log";
  summary.result_category = 1;
  summary.result_detail = 0;
  EXPECT_EQ(
      "{\"outcome\": \"completed_restart_needed\", \"exit_code\": 3010, "
      "\"version\": \"52.32.0.7246.0\", "
      "\"install_folder\": \"C:\\\\部署 测试\\\\Vela \\\"2013\\\"\", "
      "\"restart_needed\": true, \"duration_seconds\": 12.045, "
      "\"log_file\": \"D:\\\\logs\\\\a\\tb\\u0001.log\", "
      "\"result\": {\"category\": 1, \"detail\": 0}}\n",
      RunSummaryJson(summary));
}

TEST(RunSummaryTest, NoFolderIsNull) {
  // The folder is left at its default, so the empty folder must be written as null and 7 ms as
  // 0.007.
  RunSummary summary;
  summary.outcome = RunOutcome::kAnotherSetupRunning;
  summary.exit_code = 1618;
  summary.duration_ms = 7;
  const std::string json = RunSummaryJson(summary);
  EXPECT_NE(std::string::npos, json.find("\"install_folder\": null,")) << json;
  EXPECT_NE(std::string::npos, json.find("\"duration_seconds\": 0.007,")) << json;
  EXPECT_NE(std::string::npos, json.find("\"outcome\": \"another_setup_running\"")) << json;
}

}  // namespace
}  // namespace deploy
