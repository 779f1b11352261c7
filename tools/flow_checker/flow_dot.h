#ifndef TOOLS_FLOW_CHECKER_FLOW_DOT_H_
#define TOOLS_FLOW_CHECKER_FLOW_DOT_H_

#include <string>

namespace flow_checker {

class FlowGraph;

// The Graphviz DOT text of |graph|, in document order so that the same
// document always gives the same text. One box per runtime object with its
// name, class and condition, filled by thread; TaskExit objects are double
// octagons and the start object is thick and marked by a dot. An arrow per
// "Out" item, dashed when it comes from a member of the target's fan-in
// set; a fan-in member that never names the target in "Out" gets a red
// dotted arrow. Nodes whose class is unknown or undefined are red.
std::string WriteDot(const FlowGraph& graph);

}  // namespace flow_checker

#endif  // TOOLS_FLOW_CHECKER_FLOW_DOT_H_
