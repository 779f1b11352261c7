#ifndef DEPLOY_RUN_SUMMARY_H_
#define DEPLOY_RUN_SUMMARY_H_

#include <cstdint>
#include <string>

#include "deploy/run_outcome.h"

namespace deploy {

// What the /result= file tells a deployment tool about one run.
struct RunSummary {
  RunOutcome outcome = RunOutcome::kFailed;
  int exit_code = 0;
  std::wstring version;
  // The folder the run installed to (or would have): empty when the run
  // ended before one was chosen.
  std::wstring install_folder;
  bool restart_needed = false;
  // From start-up to the end of the run.
  uint64_t duration_ms = 0;
  std::wstring log_file;
  // The install report's result pair.
  uint8_t result_category = 0;
  uint8_t result_detail = 0;
};

// |summary| as one JSON object in UTF-8, members in this order:
//   {"outcome": "completed", "exit_code": 0, "version": "52.32.0.7246.0",
//    "install_folder": "C:\\Program Files\\Orvane\\Vela" (or null),
//    "restart_needed": false, "duration_seconds": 12.345,
//    "log_file": "...", "result": {"category": 1, "detail": 0}}
// followed by a line feed. Strings are escaped as JSON requires (quote,
// backslash, control characters); other characters stay as they are.
std::string RunSummaryJson(const RunSummary& summary);

}  // namespace deploy

#endif  // DEPLOY_RUN_SUMMARY_H_
