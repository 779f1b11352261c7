#ifndef TOOLS_FLOW_CHECKER_FLOW_SIMULATOR_H_
#define TOOLS_FLOW_CHECKER_FLOW_SIMULATOR_H_

#include <ostream>
#include <string>
#include <vector>

namespace flow_checker {

class FlowGraph;
class Scenario;

struct SimulationResult {
  enum Outcome { kExit, kNoExit, kStepLimit };
  Outcome outcome = kNoExit;
  // The TaskExit object that ended the run, for kExit.
  std::string exit_node;
  // Every node that ran, in the order they ran (the exit last).
  std::vector<std::string> ran;
};

// A target of |scenario| (written or slow) that is neither a runtime object
// nor a class of |graph| (most likely a typing error), or "" when every
// target is known.
std::string FirstUnknownTarget(const Scenario& scenario, const FlowGraph& graph);

// Runs the flow of |graph| one task at a time, without threads: started
// nodes wait in a queue in start order, the scenario's slow tasks behind
// every other and the slowest last (a slow task runs only when nothing but
// slower tasks can); running one
// writes the values |scenario| gives for its name (first) or its class,
// then completes, and its successors are judged by the engine's own
// successor rule against those values (an absent key reads as ""). As in
// the engine, a class not in the catalogue never runs, a node still waiting
// to run is not started twice, and the first TaskExit object to run ends
// the run, whatever still waits. More than |max_runs| runs end it too (a
// loop). Each start, write and the end go to |trace|, one line each.
//
// The fan-in flags of |graph|'s nodes are set for good, as in the engine:
// simulate each loaded graph once.
SimulationResult Simulate(FlowGraph* graph, const Scenario& scenario,
                          int max_runs, std::ostream& trace);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_FLOW_SIMULATOR_H_
