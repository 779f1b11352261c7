/*
 * Renders a FlowGraph as Graphviz DOT text. WriteDot gives each node an id n0, n1, ... in
 * graph.nodes() order, then writes a start point aimed at the start node, one statement per node
 * with an HTML-like label and styling from Attributes, one edge per successor (dashed when the
 * source is a fan-in member of the target), a red dotted edge for each silent fan-in member, and a
 * legend cluster. Document text is escaped with Escape inside quoted DOT strings and with
 * EscapeHtml inside labels.
 */
#include "tools/flow_checker/flow_dot.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "task/runtime_object.h"
#include "tools/flow_checker/flow_graph.h"

namespace flow_checker {

namespace {

using Node = FlowGraph::Node;

// Both lines begin with "//", which DOT reads as comments.
constexpr char kHeader[] =
    "// Drawn by tools/flow_checker from a flow document; regenerate it with\n"
    "// \"flow_checker dot\" rather than editing it.\n";

// Fill colour and legend text per thread value of the loader.
struct ThreadStyle {
  const char* fill;
  const char* legend;
};
// Indexed by the node's thread value, clamped to 0..3 in Attributes, so any value above 3 draws as
// private thread and any negative one as UI. The order also fixes legend0 to legend3.
constexpr ThreadStyle kThreadStyles[] = {
    {"#cfe2ff", "thread UI"},
    {"#d4edda", "thread File"},
    {"#fff3cd", "thread Dispatch"},
    {"#ffffff", "private thread"},
};

// legend4 and legend5 continue the numbering after the four thread entries, and the invisible
// edges stack all six in order. "\l" ends a left-justified line; the closing brace ends the legend
// cluster, and WriteDot adds the graph's own.
constexpr char kLegendTail[] =
    R"(    legend4 [label="TaskExit", shape=doubleoctagon, style=filled, fillcolor="#ffffff"];
    legend5 [shape=plaintext, style="", label="solid: Out\ldashed: Out of a fan-in member\lred dotted: fan-in member\lwithout the Out item\l"];
    legend0 -> legend1 -> legend2 -> legend3 -> legend4 -> legend5 [style=invis];
  }
)";

// Text for a double-quoted DOT string.
std::string Escape(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    // Only quote and backslash are escaped; any other character is copied as is.
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// Text for a Graphviz HTML-like label.
std::string EscapeHtml(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The name in bold, then in small type the class, the condition and the
// size of the fan-in set.
std::string Label(const Node* node) {
  const std::string class_name = FlowGraph::ClassOf(node);
  std::string small;
  // An undefined node has no class to show, so "undefined" is shown instead.
  if (!node->defined())
    small = "undefined";
  else if (!FlowGraph::InCatalogue(class_name))
    small = EscapeHtml(class_name) + " (not in the catalogue)";
  else
    small = EscapeHtml(class_name);
  if (!node->conditions().empty()) {
    const auto& [key, value] = node->conditions().front();
    small += "<br/>if " + EscapeHtml(key) + " = " + EscapeHtml(value);
  }
  // Shows the number of fan-in members the node waits for.
  if (!node->fan_in().empty())
    small += "<br/>waits for all " + std::to_string(node->fan_in().size());
  // The outer < > marks the label as HTML-like for Graphviz; the name is escaped like every other
  // piece of document text.
  return "<<b>" + EscapeHtml(node->name()) + "</b><br/><font point-size=\"8\">" +
         small + "</font>>";
}

std::string Attributes(const FlowGraph& graph, const Node* node) {
  // Clamping keeps the index inside kThreadStyles' four entries.
  const ThreadStyle& thread = kThreadStyles[std::clamp(node->thread(), 0, 3)];
  std::string attributes =
      "label=" + Label(node) + ", fillcolor=\"" + thread.fill + "\"";
  if (FlowGraph::IsExit(node)) attributes += ", shape=doubleoctagon, style=filled";
  if (node == graph.start()) attributes += ", penwidth=3";
  // Undefined and unknown-class nodes are drawn in red, the nodes for which CheckFlow reports an
  // undefined name or an unknown class.
  if (!node->defined() || !FlowGraph::InCatalogue(FlowGraph::ClassOf(node)))
    attributes += ", color=red, fontcolor=red";
  return attributes;
}

}  // namespace

std::string WriteDot(const FlowGraph& graph) {
  // Generated ids let names hold any characters without appearing as DOT identifiers; operator[]
  // on a node not listed would insert an empty id.
  std::map<const Node*, std::string> ids;
  int next_id = 0;
  for (const Node* node : graph.nodes())
    ids[node] = "n" + std::to_string(next_id++);

  std::ostringstream dot;
  dot << kHeader << "digraph \"" << Escape(graph.name()) << "\" {\n"
      << "  graph [fontname=\"Helvetica\", fontsize=11, nodesep=0.3, ranksep=0.4];\n"
      << "  node [fontname=\"Helvetica\", fontsize=10, shape=box, "
         "style=\"rounded,filled\"];\n"
      << "  edge [arrowsize=0.7];\n"
      << "  start [shape=point, width=0.15, label=\"\"];\n"
      << "  start -> " << ids[graph.start()] << ";\n";
  for (const Node* node : graph.nodes())
    dot << "  " << ids[node] << " [" << Attributes(graph, node) << "];\n";
  for (const Node* node : graph.nodes()) {
    for (const auto& successor : node->successors()) {
      dot << "  " << ids[node] << " -> " << ids[successor.get()]
          << (FlowGraph::IsFanInMember(node, successor.get()) ? " [style=dashed]" : "")
          << ";\n";
    }
  }
  for (const Node* node : graph.nodes()) {
    for (const Node* member : graph.SilentFanInMembers(node)) {
      // constraint=false keeps these edges from affecting how Graphviz ranks the nodes.
      dot << "  " << ids[member] << " -> " << ids[node]
          << " [style=dotted, color=red, constraint=false];\n";
    }
  }
  dot << "  subgraph cluster_legend {\n    label=\"Legend\";\n    color=\"#bbbbbb\";\n";
  // Writes legend0 to legend3, one per thread style, in the order kLegendTail's invisible edges
  // expect.
  for (size_t i = 0; i < std::size(kThreadStyles); ++i) {
    dot << "    legend" << i << " [label=\"" << kThreadStyles[i].legend
        << "\", fillcolor=\"" << kThreadStyles[i].fill << "\"];\n";
  }
  dot << kLegendTail << "}\n";
  return dot.str();
}

}  // namespace flow_checker
