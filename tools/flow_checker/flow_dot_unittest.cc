/*
 * Checks WriteDot's text for documents parsed by FlowGraph::Parse. Each shipped document must
 * render exactly as its committed .dot file. A small hand-written document must render with each
 * listed fragment present somewhere in the text.
 */
#include "tools/flow_checker/flow_dot.h"

#include <memory>
#include <string>

#include "base/file_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/source_path.h"
#include "tools/flow_checker/flow_graph.h"

namespace flow_checker {
namespace {

// A parse failure is recorded as a test failure with the parser's message and yields "", so the
// callers' comparisons fail instead of dereferencing null.
std::string DotOf(const std::string& xml) {
  std::string error;
  const std::unique_ptr<FlowGraph> graph = FlowGraph::Parse(xml, &error);
  EXPECT_TRUE(graph) << error;
  return graph ? WriteDot(*graph) : std::string();
}

// The committed pictures are drawn from the shipped documents; when a
// document changes, regenerate them:
//   flow_checker dot resources/flows/X.xml -o docs/flows/X.dot --svg docs/flows/X.svg
TEST(FlowDotTest, CommittedPicturesMatchTheShippedDocuments) {
  for (const char* name : {"interactive_flow", "silent_flow"}) {
    SCOPED_TRACE(name);
    std::string xml;
    std::string committed;
    ASSERT_TRUE(base::ReadFileToString(
        test::SourcePath(std::string("resources/flows/") + name + ".xml"), &xml));
    ASSERT_TRUE(base::ReadFileToString(
        test::SourcePath(std::string("docs/flows/") + name + ".dot"), &committed));
    EXPECT_EQ(committed, DotOf(xml));
  }
}

TEST(FlowDotTest, DrawsThreadsConditionsFanInExitsAndTheStart) {
  // Z is in J's fan-in set but its Out list is empty, so it is a silent member. U's class is not
  // in the catalogue. B's condition carries &amp; in the XML and shows escaped in the label.
  const std::string dot = DotOf(R"(<Tasks name="Flow" start="A">
  <Task name="S" class="SelectTask">
    <RuntimeObject name="A" thread="UI"><Out object="B;J"/></RuntimeObject>
    <RuntimeObject name="B" thread="File"><In condition="K=v&amp;w"/><Out object="J"/></RuntimeObject>
    <RuntimeObject name="J" thread="Dispatch"><In object="B;Z"/><Out object="Done"/></RuntimeObject>
    <RuntimeObject name="Z"/>
  </Task>
  <Task name="U" class="NoSuchClass"><RuntimeObject name="Q"/></Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done"/></Task>
</Tasks>)");
  // Nodes are numbered in nodes() order: A, B, J, Z, Q and Done become n0 to n5. That is why J's
  // arrow to the exit reads n2 -> n5. Q and Done are matched only by the tails of their lines.
  const char* expected[] = {
      "digraph \"Flow\" {",
      "start -> n0;",
      "n0 [label=<<b>A</b><br/><font point-size=\"8\">SelectTask</font>>, "
      "fillcolor=\"#cfe2ff\", penwidth=3];",
      "n1 [label=<<b>B</b><br/><font point-size=\"8\">SelectTask<br/>if K = v&amp;w"
      "</font>>, fillcolor=\"#d4edda\"];",
      "n2 [label=<<b>J</b><br/><font point-size=\"8\">SelectTask<br/>waits for all 2"
      "</font>>, fillcolor=\"#fff3cd\"];",
      "n3 [label=<<b>Z</b><br/><font point-size=\"8\">SelectTask</font>>, "
      "fillcolor=\"#ffffff\"];",
      "(not in the catalogue)</font>>, fillcolor=\"#ffffff\", color=red, fontcolor=red];",
      "fillcolor=\"#ffffff\", shape=doubleoctagon, style=filled];",
      "n0 -> n1;\n  n0 -> n2;\n  n1 -> n2 [style=dashed];\n  n2 -> n5;\n",
      "n3 -> n2 [style=dotted, color=red, constraint=false];",
  };
  // Each fragment is looked for on its own, so only the order inside one fragment, such as the
  // four arrow lines, is checked.
  for (const char* part : expected)
    EXPECT_NE(std::string::npos, dot.find(part)) << part << "\nin\n" << dot;
}

}  // namespace
}  // namespace flow_checker
