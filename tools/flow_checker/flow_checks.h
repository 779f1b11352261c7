#ifndef TOOLS_FLOW_CHECKER_FLOW_CHECKS_H_
#define TOOLS_FLOW_CHECKER_FLOW_CHECKS_H_

#include <string>
#include <vector>

namespace flow_checker {

class FlowGraph;

// What can be wrong with a flow document, judged by the engine's own
// successor rule and task catalogue.
enum class Problem {
  // Errors: something a run can trip over.
  kUndefinedName,    // named in "start", "In" or "Out", never defined
  kUnknownClass,     // the class is not in the catalogue: never runs
  kImpossibleFanIn,  // a fan-in member never triggers the node: never runs
  kUnreachable,      // no "Out" path from the start object leads here
  kNoExit,           // no exit can be reached from the start object
  kStuckRoute,       // a condition can route the run into a dead end
  kStalledChoice,    // a choice a page or check can make starts nothing
  // Notes: worth knowing, harmless on their own.
  kSideBranch,       // a branch that ends without an exit beside one that goes on
};

struct Finding {
  Problem problem;
  std::string node;
  // Why, in words, naming the other nodes involved.
  std::string detail;
};

bool IsError(Problem problem);
// "unknown class", "side branch", ...
const char* ProblemName(Problem problem);
// "error: unreachable: Name: detail" / "note: ...".
std::string FormatFinding(const Finding& finding);

// The choices a task class leaves in the setup context for its successors
// to route on: what a wizard page's user can choose (by the page its node
// names in "param"; empty matches any node of the class) and what a check
// can decide. Every one of them must start a successor, or the run stops.
struct ChoiceModel {
  const char* class_name;
  const char* param;
  const char* key;
  std::vector<const char*> values;
};
const std::vector<ChoiceModel>& ShippedChoiceModels();

// Every finding for |graph|: errors grouped by kind, then notes, in
// document order (stuck routes and side branches by the object they branch
// from).
std::vector<Finding> CheckFlow(const FlowGraph& graph);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_FLOW_CHECKS_H_
