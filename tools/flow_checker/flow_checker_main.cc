// flow_checker: checks, draws and simulates task flow documents.

#include <iostream>
#include <string>
#include <vector>

#include "base/logging.h"
#include "tools/flow_checker/flow_checker_cli.h"

int main(int argc, char** argv) {
  // The loader logs why it refuses a document; the tool reports the same
  // findings itself, in its own words.
  logging::SetMinLogLevel(logging::LOG_FATAL);
  return flow_checker::RunFlowChecker(
      std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
