#ifndef TOOLS_FLOW_CHECKER_FLOW_CHECKER_CLI_H_
#define TOOLS_FLOW_CHECKER_FLOW_CHECKER_CLI_H_

#include <ostream>
#include <string>
#include <vector>

namespace flow_checker {

enum ExitCode {
  kExitOk = 0,
  // check: errors found; simulate: no exit reached.
  kExitProblems = 1,
  // Bad usage, or a document or scenario that cannot be read.
  kExitUsage = 2,
};

// The flow_checker command line, |args| without the program name: results
// go to |out|, usage and reading errors to |err|. Returns an ExitCode.
int RunFlowChecker(const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_FLOW_CHECKER_CLI_H_
