#ifndef TOOLS_FLOW_CHECKER_FLOW_GRAPH_H_
#define TOOLS_FLOW_CHECKER_FLOW_GRAPH_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/ref_counted.h"

namespace task_object {
class RuntimeObject;
class TaskContext;
}  // namespace task_object

namespace flow_checker {

// A flow document built into the engine's own graph by the engine's own
// loader, plus what the engine does not keep: the order in which the
// document names its runtime objects, so that every report is stable.
class FlowGraph {
 public:
  using Node = task_object::RuntimeObject;

  // Builds the graph of |xml|. Null, with |error| set, when the text is not
  // well-formed XML or lacks an element or attribute the loader requires.
  // A document whose only fault is undefined names is still returned, with
  // accepted() false, so that those names can be reported.
  static std::unique_ptr<FlowGraph> Parse(std::string_view xml,
                                          std::string* error);
  // As Parse, for the contents of the file at |path|.
  static std::unique_ptr<FlowGraph> ReadFile(const std::wstring& path,
                                             std::string* error);

  ~FlowGraph();
  FlowGraph(const FlowGraph&) = delete;
  FlowGraph& operator=(const FlowGraph&) = delete;

  // Whether the setup's loader takes the document (it refuses documents
  // with undefined names).
  bool accepted() const { return accepted_; }
  // The "name" attribute of the root, or "" without one.
  const std::string& name() const { return name_; }
  Node* start() const;
  // Defined objects in the order of their first element, then the
  // undefined ones in the order they are first named.
  const std::vector<Node*>& nodes() const { return nodes_; }

  // Members of |node|'s fan-in set that never name it in their "Out" list,
  // in the order of nodes(). Each keeps its finished flag cleared for good,
  // so |node| can never pass its fan-in test.
  std::vector<const Node*> SilentFanInMembers(const Node* node) const;

  // The class of |node|'s task, or "" for an undefined name.
  static std::string ClassOf(const Node* node);
  static bool IsExit(const Node* node);
  static bool InCatalogue(const std::string& class_name);
  // Whether |to| is in |from|'s "Out" list.
  static bool Lists(const Node* from, const Node* to);
  static bool IsFanInMember(const Node* member, const Node* node);

 private:
  FlowGraph();

  base::scoped_refptr<task_object::TaskContext> context_;
  bool accepted_ = false;
  std::string name_;
  std::vector<Node*> nodes_;
};

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_FLOW_GRAPH_H_
