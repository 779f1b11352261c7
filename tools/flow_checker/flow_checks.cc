/*
 * Static checks of a parsed FlowGraph, each reported as a Finding. CheckFlow first finds the nodes
 * reachable from the start object by following successors, then makes one pass over graph.nodes()
 * per kind of error, so errors come grouped by kind and in document order within a kind.
 * CheckChoices then tests each ShippedChoiceModel against reachable nodes. Last, it works out
 * which nodes can run and which of those can lead to an exit: if the start cannot, it stops with
 * kNoExit; otherwise CheckBranches inspects every reachable node that leads on, and its notes are
 * appended after all errors.
 */
#include "tools/flow_checker/flow_checks.h"

#include <algorithm>
#include <deque>
#include <set>

#include "task/runtime_object.h"
#include "tools/flow_checker/flow_graph.h"

namespace flow_checker {

namespace {

using Node = FlowGraph::Node;
using NodeSet = std::set<const Node*>;

// Nodes the engine can start at all: defined, of a known class, and with a
// fan-in set that can be completed.
NodeSet Runnable(const FlowGraph& graph) {
  // A non-empty SilentFanInMembers list means some fan-in member never names the node in "Out", so
  // its fan-in set can never complete.
  NodeSet runnable;
  for (const Node* node : graph.nodes()) {
    if (node->defined() && FlowGraph::InCatalogue(FlowGraph::ClassOf(node)) &&
        graph.SilentFanInMembers(node).empty())
      runnable.insert(node);
  }
  return runnable;
}

// Breadth-first search along successor edges from the start object. Runnability is ignored here,
// so paths through nodes of unknown class still count; the start is always included.
NodeSet Reachable(const FlowGraph& graph) {
  NodeSet seen = {graph.start()};
  std::deque<const Node*> pending = {graph.start()};
  while (!pending.empty()) {
    const Node* node = pending.front();
    pending.pop_front();
    for (const auto& successor : node->successors()) {
      // insert().second is false for a node already seen, so each node is queued once even when
      // the graph has cycles.
      if (seen.insert(successor.get()).second) pending.push_back(successor.get());
    }
  }
  return seen;
}

// Runnable nodes from which a run can go on, through runnable nodes, to a
// TaskExit object.
NodeSet ReachesExit(const FlowGraph& graph, const NodeSet& runnable) {
  NodeSet result;
  // Fixed-point loop: each pass can add the runnable predecessors of nodes added before, and it
  // stops after a pass adds nothing. Example, document order A, B, Done with A->B->Done: pass 1
  // adds Done (an exit), pass 2 adds B, pass 3 adds A, pass 4 adds nothing.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Node* node : graph.nodes()) {
      if (result.contains(node) || !runnable.contains(node)) continue;
      // An exit counts only if it is itself runnable, because nodes outside |runnable| were
      // skipped above.
      const bool leads_on =
          FlowGraph::IsExit(node) ||
          std::ranges::any_of(node->successors(), [&result](const auto& successor) {
            return result.contains(successor.get());
          });
      if (leads_on) {
        result.insert(node);
        grew = true;
      }
    }
  }
  return result;
}

// Only the first condition is looked at; the empty string stands for "no condition", which callers
// treat as starting unconditionally.
std::string FirstCondition(const Node* node) {
  if (node->conditions().empty()) return std::string();
  const auto& [key, value] = node->conditions().front();
  return key + "=" + value;
}

// Joins names in the given order with ", ", e.g. "A, C".
std::string Names(const std::vector<const Node*>& nodes) {
  std::string joined;
  for (const Node* node : nodes) joined += (joined.empty() ? "" : ", ") + node->name();
  return joined;
}

// Looks at every branch out of |from|, a node that still leads to an exit.
// A successor that does not is harmless when a sibling that does lead to
// an exit starts whenever it starts (no condition, or the same one): that
// is a side branch. Otherwise the successor's condition picks a route on
// which the run can only end without an exit.
void CheckBranches(const NodeSet& runnable, const NodeSet& exits,
                   const Node* from, std::vector<Finding>* errors,
                   std::vector<Finding>* notes, NodeSet* noted) {
  for (const auto& edge : from->successors()) {
    const Node* branch = edge.get();
    // Successors that lead to an exit need no check.
    if (exits.contains(branch)) continue;
    const std::string condition = FirstCondition(branch);
    // Conditions are compared as whole "key=value" texts, so a sibling matches only on identical
    // text.
    const bool covered = std::ranges::any_of(
        from->successors(), [&](const auto& sibling) {
          if (!exits.contains(sibling.get())) return false;
          const std::string other = FirstCondition(sibling.get());
          return other.empty() || other == condition;
        });
    // A dead-end branch without a condition is never an error, only a possible note. Example:
    // after A, B with K=x and no Out beside C with K=y leading to Done is a stuck route, while B
    // beside an unconditional C would be a note.
    if (!condition.empty() && !covered) {
      errors->push_back({Problem::kStuckRoute, branch->name(),
                         "after " + from->name() + ", " + condition +
                             " starts only this, and no exit can be reached "
                             "from it"});
    } else if (runnable.contains(branch) && noted->insert(branch).second) {
      notes->push_back({Problem::kSideBranch, branch->name(),
                        "after " + from->name() +
                            ", this branch ends without reaching an exit"});
    }
  }
}

// A successor |value| of |key| starts: no condition, the same value, or a
// condition on another key (which this check cannot judge).
bool StartsOn(const Node* successor, const std::string& key, const std::string& value) {
  if (successor->conditions().empty()) return true;
  const auto& [condition_key, condition_value] = successor->conditions().front();
  // A condition on another key counts as starting, so a successor this check cannot judge never
  // produces a stall.
  return condition_key != key || condition_value == value;
}

void CheckChoices(const FlowGraph& graph, const NodeSet& reachable,
                  std::vector<Finding>* errors) {
  for (const Node* node : graph.nodes()) {
    // Only reachable nodes that have successors are tested; a node with none ends the run by
    // design rather than stalling a choice.
    if (!reachable.contains(node) || node->successors().empty()) continue;
    for (const ChoiceModel& model : ShippedChoiceModels()) {
      if (FlowGraph::ClassOf(node) != model.class_name) continue;
      // An empty param (first character '\0') matches every node of the class; otherwise the
      // node's param must equal it.
      if (*model.param && node->GetParam() != model.param) continue;
      // One finding per value that starts no successor. Example: a licence page node whose
      // successors carry only ChangeState=Next yields "ChangeState=Cancel starts no successor".
      for (const char* value : model.values) {
        const bool started = std::ranges::any_of(node->successors(), [&](const auto& successor) {
          return StartsOn(successor.get(), model.key, value);
        });
        if (!started) {
          errors->push_back({Problem::kStalledChoice, node->name(),
                             std::string(model.key) + "=" + value +
                                 " starts no successor: the run stops here"});
        }
      }
    }
  }
}

}  // namespace

const std::vector<ChoiceModel>& ShippedChoiceModels() {
  // Built once, on the first call, and shared by every caller afterwards.
  static const std::vector<ChoiceModel> models = {
      // The licence page has no page before it: Next or Cancel only.
      {"ChangeDialog", "LicenseDialogHandle", "ChangeState", {"Next", "Cancel"}},
      {"ChangeDialog", "SelectInstallDirDialogHandle", "ChangeState", {"Next", "Previous", "Cancel"}},
      {"CancleInstall", "", "ChangeState", {"Again", "Exit"}},
      {"CheckPath", "", "IsValidPath", {"true", "false"}},
  };
  return models;
}

// Every kind except kSideBranch counts as an error.
bool IsError(Problem problem) { return problem != Problem::kSideBranch; }

const char* ProblemName(Problem problem) {
  switch (problem) {
    case Problem::kUndefinedName: return "undefined name";
    case Problem::kUnknownClass: return "unknown class";
    case Problem::kImpossibleFanIn: return "impossible fan-in";
    case Problem::kUnreachable: return "unreachable";
    case Problem::kNoExit: return "no exit";
    case Problem::kStuckRoute: return "stuck route";
    case Problem::kStalledChoice: return "stalled choice";
    case Problem::kSideBranch: return "side branch";
  }
  // Reached only for a value outside the enumerators, since each enumerator returns above.
  return "?";
}

std::string FormatFinding(const Finding& finding) {
  return std::string(IsError(finding.problem) ? "error: " : "note: ") +
         ProblemName(finding.problem) + ": " + finding.node + ": " + finding.detail;
}

std::vector<Finding> CheckFlow(const FlowGraph& graph) {
  std::vector<Finding> findings;
  // Computed once and shared by the fan-in, unreachable, choice and branch checks below.
  const NodeSet reachable = Reachable(graph);

  for (const Node* node : graph.nodes()) {
    if (!node->defined()) {
      findings.push_back({Problem::kUndefinedName, node->name(),
                          "named but never defined; the loader refuses the "
                          "whole document"});
    }
  }
  for (const Node* node : graph.nodes()) {
    const std::string class_name = FlowGraph::ClassOf(node);
    // Undefined nodes are skipped here because they were already reported above.
    if (node->defined() && !FlowGraph::InCatalogue(class_name)) {
      findings.push_back({Problem::kUnknownClass, node->name(),
                          "class \"" + class_name +
                              "\" is not in the task catalogue, so it never runs"});
    }
  }
  // For a node nothing triggers, the fan-in is moot: it is reported as
  // unreachable instead.
  for (const Node* node : graph.nodes()) {
    const std::vector<const Node*> silent = graph.SilentFanInMembers(node);
    if (reachable.contains(node) && !silent.empty()) {
      findings.push_back({Problem::kImpossibleFanIn, node->name(),
                          "waits for " + Names(silent) +
                              ", which never name it in \"Out\", so it never runs"});
    }
  }
  for (const Node* node : graph.nodes()) {
    if (!reachable.contains(node)) {
      findings.push_back({Problem::kUnreachable, node->name(),
                          "no \"Out\" path leads here from the start object " +
                              graph.start()->name()});
    }
  }

  // Stalled choices are appended after all unreachable errors, keeping the grouping by kind.
  CheckChoices(graph, reachable, &findings);

  const NodeSet runnable = Runnable(graph);
  const NodeSet exits = ReachesExit(graph, runnable);
  // With no route from the start to an exit, stuck routes and side branches are not reported at
  // all; the early return skips them.
  if (!exits.contains(graph.start())) {
    findings.push_back({Problem::kNoExit, graph.start()->name(),
                        "no TaskExit object can be reached from the start object"});
    return findings;
  }
  // Notes are gathered apart so they end up after every error, including the stuck routes
  // CheckBranches adds during the same loop.
  std::vector<Finding> notes;
  NodeSet noted;
  for (const Node* node : graph.nodes()) {
    if (reachable.contains(node) && exits.contains(node))
      CheckBranches(runnable, exits, node, &findings, &notes, &noted);
  }
  findings.insert(findings.end(), notes.begin(), notes.end());
  return findings;
}

}  // namespace flow_checker
