/*
 * Simulates one run of a flow without threads. Simulation keeps the queue of started nodes, the
 * values written so far, run counts per name and per class, and the names run in order. Run takes
 * the least slow queued node, writes its scenario values and records it. Unless that node is an
 * exit, Run completes it, and each successor that is ready, not already queued and in the
 * catalogue is queued.
 */
#include "tools/flow_checker/flow_simulator.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "task/runtime_object.h"
#include "tools/flow_checker/flow_graph.h"
#include "tools/flow_checker/scenario.h"

namespace flow_checker {

namespace {

using Node = FlowGraph::Node;

// One run: the queue of started nodes, the setup values written so far and
// how often each target has run.
class Simulation {
 public:
  Simulation(const Scenario& scenario, std::ostream& trace)
      : scenario_(scenario), trace_(trace) {}

  SimulationResult Run(Node* start, int max_runs) {
    if (Startable(start)) Start(start);
    // runs counts nodes taken, and the limit is tested before taking, so exactly max_runs nodes
    // run. With a limit of 10, ran_ holds ten names when kStepLimit is returned.
    for (int runs = 0; !queue_.empty(); ++runs) {
      if (runs == max_runs) {
        trace_ << "step limit of " << max_runs << " runs reached\n";
        return {SimulationResult::kStepLimit, std::string(), ran_};
      }
      Node* node = TakeNext();
      WriteValues(node);
      ran_.push_back(node->name());
      if (FlowGraph::IsExit(node)) {
        trace_ << "exit " << node->name() << "\n";
        return {SimulationResult::kExit, node->name(), ran_};
      }
      Complete(node);
    }
    trace_ << "no exit reached\n";
    return {SimulationResult::kNoExit, std::string(), ran_};
  }

 private:
  // 0 for a task that is not slow, else its place in the scenario's slow
  // list from 1 (by its name or its class, whichever is slower).
  size_t Slowness(const Node* node) const {
    const std::vector<std::string>& slow = scenario_.slow();
    size_t slowness = 0;
    // Later matches overwrite earlier ones, so the last listed entry wins: with slow = [S2, S1],
    // S1 gets 2 and S2 gets 1.
    for (size_t i = 0; i < slow.size(); ++i) {
      if (slow[i] == node->name() || slow[i] == FlowGraph::ClassOf(node))
        slowness = i + 1;
    }
    return slowness;
  }

  // The first started node of the least slowness.
  Node* TakeNext() {
    // min_element keeps the first of equal keys, so ties go by start order and any node of
    // slowness 0 goes first. From [S1:1, S2:2, B:0], B is taken.
    const auto next = std::ranges::min_element(
        queue_, {}, [this](const Node* node) { return Slowness(node); });
    Node* node = *next;
    queue_.erase(next);
    return node;
  }

  bool Startable(const Node* node) {
    const std::string class_name = FlowGraph::ClassOf(node);
    if (FlowGraph::InCatalogue(class_name)) return true;
    trace_ << "  skip " << node->name() << ": class \"" << class_name
           << "\" is not in the catalogue\n";
    return false;
  }

  void Start(Node* node) {
    trace_ << "start " << node->name() << " (" << FlowGraph::ClassOf(node) << ")\n";
    queue_.push_back(node);
  }

  // A target names the node first, then its class; each counts its own
  // runs, so a class's sequence goes on across all of its nodes.
  void WriteValues(const Node* node) {
    const std::string& name = node->name();
    const std::string class_name = FlowGraph::ClassOf(node);
    // Counters are raised first, so a first run is run 1. The class counter is shared by every
    // object of the class: if P1 then P2 of one class run, P2 runs as class run 2.
    const int node_run = ++node_runs_[name];
    const int class_run = ++class_runs_[class_name];
    std::set<std::string> written;
    for (const Scenario::Write& write : scenario_.writes()) {
      if (write.target == name) Set(node, write, node_run, &written);
    }
    for (const Scenario::Write& write : scenario_.writes()) {
      // A key already set by a node write is not overwritten by its class's write; the class's
      // other keys still apply.
      if (write.target == class_name && !written.contains(write.key))
        Set(node, write, class_run, &written);
    }
  }

  void Set(const Node* node, const Scenario::Write& write, int run,
           std::set<std::string>* written) {
    const std::string& value = write.ValueForRun(run);
    // Values are keyed by key alone and stay until any later run writes the same key.
    values_[write.key] = value;
    written->insert(write.key);
    trace_ << "  " << node->name() << " sets " << write.key << "=" << value << "\n";
  }

  void Complete(Node* finished) {
    const Node::ValueReader read = [this](const std::string& key) {
      const auto it = values_.find(key);
      return it == values_.end() ? std::string() : it->second;
    };
    // Successors are judged in Out order. ReadyAfter is called before the queue test, so it is
    // called even for a successor that is then skipped.
    for (const auto& edge : finished->successors()) {
      Node* successor = edge.get();
      if (!successor->ReadyAfter(finished, read)) continue;
      // Only a queued successor is refused; one that already ran can be started again, which is
      // how a loop reaches the step limit.
      if (std::ranges::find(queue_, successor) != queue_.end()) {
        trace_ << "  skip " << successor->name() << ": still running\n";
        continue;
      }
      if (Startable(successor)) Start(successor);
    }
  }

  const Scenario& scenario_;
  std::ostream& trace_;
  std::deque<Node*> queue_;
  std::map<std::string, std::string> values_;
  std::map<std::string, int> node_runs_;
  std::map<std::string, int> class_runs_;
  std::vector<std::string> ran_;
};

}  // namespace

std::string FirstUnknownTarget(const Scenario& scenario, const FlowGraph& graph) {
  // A target is known when it is the name or the class of any node, undefined ones included.
  // Writes are checked before slow targets, each in scenario order.
  const auto known = [&graph](const std::string& target) {
    return std::ranges::any_of(graph.nodes(), [&target](const Node* node) {
      return node->name() == target || FlowGraph::ClassOf(node) == target;
    });
  };
  for (const Scenario::Write& write : scenario.writes())
    if (!known(write.target)) return write.target;
  for (const std::string& target : scenario.slow())
    if (!known(target)) return target;
  return std::string();
}

SimulationResult Simulate(FlowGraph* graph, const Scenario& scenario,
                          int max_runs, std::ostream& trace) {
  return Simulation(scenario, trace).Run(graph->start(), max_runs);
}

}  // namespace flow_checker
