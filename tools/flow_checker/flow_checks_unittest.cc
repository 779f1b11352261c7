/*
 * Tests CheckFlow and FlowGraph parsing. Small documents built by Document trigger each problem
 * kind in isolation, and errors and notes are compared separately as ordered (problem, node)
 * pairs. One test edits a single "Out" list of the shipped interactive document so a choice loses
 * its route and expects a stall; another pins the findings for both shipped documents. The rest
 * check FormatFinding's one-line form, the parser's reasons for refusing a document, and the order
 * in which nodes are listed.
 */
#include "tools/flow_checker/flow_checks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "gtest/gtest.h"
#include "task/runtime_object.h"
#include "tests/test_support/source_path.h"
#include "tools/flow_checker/flow_graph.h"

namespace flow_checker {
namespace {

using Found = std::pair<Problem, std::string>;

// Keeps only errors or only notes, as |errors| asks, in their original order, and drops the detail
// text so tests do not depend on its wording.
std::vector<Found> Summarise(const std::vector<Finding>& findings, bool errors) {
  std::vector<Found> found;
  for (const Finding& finding : findings) {
    if (IsError(finding.problem) == errors) found.emplace_back(finding.problem, finding.node);
  }
  return found;
}

// A document whose start object A is a SelectTask and whose only exit is
// "Done"; |objects| adds RuntimeObject elements of class SelectTask and
// |more| whole Task elements.
std::string Document(const std::string& a_out, const std::string& objects,
                     const std::string& more = "") {
  // The first two raw literals are adjacent and join at compile time; the rest are appended to
  // them as std::string.
  return R"(<Tasks start="A"><Task name="Select" class="SelectTask">)"
         R"(<RuntimeObject name="A"><Out object=")" + a_out + R"("/></RuntimeObject>)" +
         objects + "</Task>" + more +
         R"(<Task name="TaskExit" class="TaskExit"><RuntimeObject name="Done"/></Task></Tasks>)";
}

TEST(FlowChecksTest, FindsWhatBreaksARunAndNotesSideBranches) {
  // In "no exit at all", A leads only to B, which has no "Out", so Done is unreachable and the
  // start cannot reach an exit; both errors are expected, unreachable first. In "side branches", B
  // has no condition and C shares D's K=x, so each is only a note.
  struct Case {
    const char* name;
    std::string document;
    std::vector<Found> errors;
    std::vector<Found> notes;
  } const cases[] = {
      {"clean", Document("Done", ""), {}, {}},
      {"undefined name", Document("Missing;Done", ""),
       {{Problem::kUndefinedName, "Missing"}}, {}},
      {"unknown class beside the exit path",
       Document("U;Done", "",
                R"(<Task name="U" class="NoSuchClass"><RuntimeObject name="U"/></Task>)"),
       {{Problem::kUnknownClass, "U"}}, {}},
      {"fan-in member that never names the node",
       Document("B;C", R"(<RuntimeObject name="B"><In object="A;C"/><Out object="Done"/></RuntimeObject>)"
                       R"(<RuntimeObject name="C"><Out object="Done"/></RuntimeObject>)"),
       {{Problem::kImpossibleFanIn, "B"}}, {}},
      {"unreachable object",
       Document("Done", R"(<RuntimeObject name="D"><Out object="Done"/></RuntimeObject>)"),
       {{Problem::kUnreachable, "D"}}, {}},
      {"no exit at all", Document("B", R"(<RuntimeObject name="B"/>)"),
       {{Problem::kUnreachable, "Done"}, {Problem::kNoExit, "A"}}, {}},
      {"a condition routes into a dead end",
       Document("B;C", R"(<RuntimeObject name="B"><In condition="K=x"/></RuntimeObject>)"
                       R"(<RuntimeObject name="C"><In condition="K=y"/><Out object="Done"/></RuntimeObject>)"),
       {{Problem::kStuckRoute, "B"}}, {}},
      {"side branches beside an exit path with no or the same condition",
       Document("B;C;D", R"(<RuntimeObject name="B"/>)"
                         R"(<RuntimeObject name="C"><In condition="K=x"/></RuntimeObject>)"
                         R"(<RuntimeObject name="D"><In condition="K=x"/><Out object="Done"/></RuntimeObject>)"),
       {}, {{Problem::kSideBranch, "B"}, {Problem::kSideBranch, "C"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    const std::unique_ptr<FlowGraph> graph = FlowGraph::Parse(c.document, &error);
    ASSERT_TRUE(graph) << error;
    const std::vector<Finding> findings = CheckFlow(*graph);
    // Vector equality, so both the set of findings and their order are checked.
    EXPECT_EQ(c.errors, Summarise(findings, true));
    EXPECT_EQ(c.notes, Summarise(findings, false));
  }
}

// The shipped interactive document with one route taken out: every choice a
// page's user or the path check can make must start a successor.
TEST(FlowChecksTest, AChoiceThatStartsNothingIsAStall) {
  std::string shipped;
  ASSERT_TRUE(base::ReadFileToString(test::SourcePath("resources/flows/interactive_flow.xml"),
                                     &shipped));
  const struct {
    const char* route;
    const char* outs;
    const char* outs_without_it;
    Found stall;
  } cases[] = {
      {"Previous from the folder page",
       "ShowLicenseDialog_Previous;CheckPath;SelectInstallDirDialog_CancleInstall",
       "CheckPath;SelectInstallDirDialog_CancleInstall",
       {Problem::kStalledChoice, "ShowSelectInstallDirDialog_Next"}},
      {"an invalid path", "CheckPathFailed;ShowInstallProgressDialog;UninstallTask",
       "ShowInstallProgressDialog;UninstallTask", {Problem::kStalledChoice, "CheckPath"}},
      {"cancel on the licence page", "ShowSelectInstallDirDialog_Next;LicenseDialog_CancleInstall",
       "ShowSelectInstallDirDialog_Next", {Problem::kStalledChoice, "ShowLicenseDialog"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    std::string document = shipped;
    // The exact "Out" element text must appear in the shipped document; if that document changes,
    // the assertion below fails instead of testing an unchanged graph.
    const std::string outs = std::string("<Out object=\"") + c.outs + "\"/>";
    const size_t at = document.find(outs);
    ASSERT_NE(std::string::npos, at);
    // Only the first occurrence is replaced. Example: dropping ShowLicenseDialog_Previous from the
    // folder page's outs leaves ChangeState=Previous starting nothing after
    // ShowSelectInstallDirDialog_Next.
    document.replace(at, outs.size(), std::string("<Out object=\"") + c.outs_without_it + "\"/>");
    std::string error;
    const std::unique_ptr<FlowGraph> graph = FlowGraph::Parse(document, &error);
    ASSERT_TRUE(graph) << error;
    const std::vector<Found> errors = Summarise(CheckFlow(*graph), true);
    // Only the presence of the expected stall is checked; the removed target may also raise other
    // errors, such as becoming unreachable.
    EXPECT_NE(errors.end(), std::ranges::find(errors, c.stall));
  }
}

TEST(FlowChecksTest, ShippedDocuments) {
  struct Case {
    const char* document;
    std::vector<Found> errors;
  } const cases[] = {
      {"resources/flows/interactive_flow.xml", {}},
      {"resources/flows/silent_flow.xml",
       {{Problem::kUnknownClass, "CheckDisableLumoProtectResult"},
        {Problem::kUnreachable, "CheckDisableLumoProtectResult"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    std::string error;
    const std::unique_ptr<FlowGraph> graph =
        FlowGraph::ReadFile(test::SourcePath(c.document), &error);
    ASSERT_TRUE(graph) << error;
    // accepted() holds for both shipped documents, even for the silent one with its errors.
    EXPECT_TRUE(graph->accepted());
    const std::vector<Finding> findings = CheckFlow(*graph);
    EXPECT_EQ(c.errors, Summarise(findings, true));
    // Leaves such as ClearSafeBase end side branches; they are only notes.
    const std::vector<Found> notes = Summarise(findings, false);
    EXPECT_NE(notes.end(), std::ranges::find(notes, Found{Problem::kSideBranch, "ClearSafeBase"}));
    // Every note must be a side branch.
    for (const Found& note : notes) EXPECT_EQ(Problem::kSideBranch, note.first);
  }
}

TEST(FlowChecksTest, FindingsReadAsOneLineEach) {
  EXPECT_EQ("error: unreachable: D: why",
            FormatFinding({Problem::kUnreachable, "D", "why"}));
  EXPECT_EQ("note: side branch: B: why", FormatFinding({Problem::kSideBranch, "B", "why"}));
}

TEST(FlowGraphTest, SaysWhyADocumentCannotBeRead) {
  struct Case {
    const char* document;
    const char* reason;
  } const cases[] = {
      {"<Tasks start=\"A\"><Task", "not well-formed XML"},
      {"<Tasks><Task name=\"T\" class=\"C\"><RuntimeObject name=\"A\"/></Task></Tasks>",
       "no \"Tasks\" element with \"start\""},
      {"<Tasks start=\"A\">\n<Task name=\"T\"><RuntimeObject name=\"A\"/></Task></Tasks>",
       "the task element on line 2 lacks"},
      {"<Tasks start=\"A\"><Task name=\"T\" class=\"C\"><RuntimeObject/></Task></Tasks>",
       "runtime object on line 1 lacks \"name\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    std::string error;
    EXPECT_FALSE(FlowGraph::Parse(c.document, &error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
}

TEST(FlowGraphTest, ListsObjectsInDocumentOrderThenUndefinedNames) {
  std::string error;
  const std::unique_ptr<FlowGraph> graph = FlowGraph::Parse(
      R"(<Tasks name="Flow" start="B"><Task name="T" class="SelectTask">)"
      R"(<RuntimeObject name="B"><Out object="Later;A"/></RuntimeObject>)"
      R"(<RuntimeObject name="A"><Out object="Undefined"/></RuntimeObject>)"
      R"(<RuntimeObject name="Later"/></Task></Tasks>)",
      &error);
  ASSERT_TRUE(graph) << error;
  EXPECT_FALSE(graph->accepted());
  EXPECT_EQ("Flow", graph->name());
  std::vector<std::string> names;
  for (const FlowGraph::Node* node : graph->nodes()) names.push_back(node->name());
  // Defined objects come in document order, then names that were only referenced; here the start B
  // is also the first defined object, so it comes first.
  EXPECT_EQ((std::vector<std::string>{"B", "A", "Later", "Undefined"}), names);
  EXPECT_EQ(graph->nodes()[0], graph->start());
}

}  // namespace
}  // namespace flow_checker
