/*
 * Tests the flow parser: table-driven cases for the list, condition and thread-name helpers, then
 * whole loads through LoadTaskFlowTest. Before each load, the fixture writes a different document
 * to the copy path. Afterwards it checks that the file is gone and that none of the planted
 * document's nodes reached the context. The loads cover forward references, repeated task and
 * object names, documents that must be refused, parser error logging, an empty document, and the
 * shipped flow files with their node counts.
 */
#include "task/task_xml_parser.h"

#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "gtest/gtest.h"
#include "task/runtime_object.h"
#include "task/task_context.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/source_path.h"

namespace task {
namespace {

using task_object::RuntimeObject;
using task_object::TaskContext;

TEST(TaskXmlParserTest, ListsAreSplitTrimmedAndEmptyItemsSkipped) {
  struct Case {
    const char* value;
    std::vector<std::string> expected;
  } const cases[] = {
      {"InitGDIPlus;", {"InitGDIPlus"}},
      {"InitGDIPlus", {"InitGDIPlus"}},
      {" A ; B\t;;C ", {"A", "B", "C"}},
      {";A", {"A"}},
      {";; ;", {}},
      {"", {}},
      {nullptr, {}},
  };
  // SCOPED_TRACE labels each failure with its input, printing "(null)" for the null case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(null)");
    EXPECT_EQ(c.expected, SplitFlowList(c.value));
  }
}

TEST(TaskXmlParserTest, ConditionsSplitAtTheFirstEqualsSign) {
  struct Case {
    const char* item;
    bool valid;
    const char* key;
    const char* value;
  } const cases[] = {
      {"ChangeState=Next", true, "ChangeState", "Next"},
      {"Key=a=b", true, "Key", "a=b"},
      {"=Value", true, "", "Value"},
      {"NoEqualsSign", false, "", ""},
      {"Key=", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    std::pair<std::string, std::string> condition;
    EXPECT_EQ(c.valid, ParseCondition(c.item, &condition));
    // The key and value are compared only for valid items, since ParseCondition is expected to
    // leave |condition| untouched when it refuses.
    if (c.valid) {
      EXPECT_EQ(c.key, condition.first);
      EXPECT_EQ(c.value, condition.second);
    }
  }
}

TEST(TaskXmlParserTest, ThreadNamesAreMatchedExactly) {
  EXPECT_EQ(RuntimeObject::kUI, ParseThreadName("UI"));
  EXPECT_EQ(RuntimeObject::kFile, ParseThreadName("File"));
  EXPECT_EQ(RuntimeObject::kDispatch, ParseThreadName("Dispatch"));
  // A lowercase "file" checks that the match is case-sensitive and falls back to kNoFixedThread.
  EXPECT_EQ(RuntimeObject::kNoFixedThread, ParseThreadName("file"));
  EXPECT_EQ(RuntimeObject::kNoFixedThread, ParseThreadName("Private"));
  EXPECT_EQ(RuntimeObject::kNoFixedThread, ParseThreadName(nullptr));
}

// What another process put in place of the flow document's copy.
constexpr char kPlantedFlow[] =
    R"(<Tasks start="Planted"><Task name="P" class="TaskExit"><RuntimeObject name="Planted"/></Task></Tasks>)";

// Loads a document while its copy in the temp folder holds another one.
class LoadTaskFlowTest : public testing::Test {
 protected:
  // Plants kPlantedFlow at the copy path first. If LoadTaskFlow read the file instead of
  // |document|, a "Planted" node would appear.
  bool Load(const std::string& document) {
    path_ = base::JoinPath(dir_.path(), L"tasks.xml");
    EXPECT_TRUE(base::WriteStringToFile(path_, kPlantedFlow));
    const bool loaded = LoadTaskFlow(document, path_, context_.get());
    EXPECT_FALSE(base::PathExists(path_)) << "the flow file must be deleted";
    EXPECT_EQ(nullptr, Node("Planted")) << "the copy was read";
    return loaded;
  }

  RuntimeObject* Node(const char* name) {
    return context_->FindRuntimeObject(name);
  }

  // Declared first so that it is destroyed last, after context_ and the other members.
  base::AtExitManager exit_manager_;
  test::ScopedTempDir dir_;
  std::wstring path_;
  // Each test starts from a fresh context. Tests that load more than once replace it before each
  // load.
  base::scoped_refptr<TaskContext> context_ = base::MakeRefCounted<TaskContext>();
  // Captures log lines so MalformedFileLogsTheParserError can count the parser's error line.
  test::ScopedLogCapture capture_;
};

// A's Out list names B and C before their elements appear, so both start as placeholders and are
// defined later.
TEST_F(LoadTaskFlowTest, ReadsNodesWithForwardReferences) {
  ASSERT_TRUE(Load(R"(<?xml version="1.0"?>
<Tasks name="SetupTask" start="A">
  <Task name="First" class="SelectTask">
    <RuntimeObject name="A" thread="File">
      <Out object="B; C;" param="ignored"/>
    </RuntimeObject>
  </Task>
  <Task name="Second" class="TaskExit">
    <RuntimeObject name="B" thread="UI">
      <In object="A" condition="ChangeState=Next;Other=x" param="DialogHandle;More"/>
    </RuntimeObject>
    <RuntimeObject name="C" thread="Elsewhere"/>
  </Task>
</Tasks>)"));
  RuntimeObject* a = Node("A");
  RuntimeObject* b = Node("B");
  ASSERT_TRUE(a && b && Node("C"));
  EXPECT_EQ(a, context_->start_object());
  EXPECT_EQ(RuntimeObject::kFile, a->thread());
  ASSERT_EQ(2u, a->successors().size());
  EXPECT_EQ(b, a->successors()[0].get());  // Named before its element.
  EXPECT_EQ(Node("C"), a->successors()[1].get());
  // Out params are stored even though the flow gives them no use here.
  EXPECT_EQ(std::vector<std::string>{"ignored"}, a->out_params());
  EXPECT_EQ("SelectTask", a->prototype()->class_name());
  EXPECT_EQ(RuntimeObject::kUI, b->thread());
  EXPECT_EQ(1u, b->fan_in().count(a));
  ASSERT_EQ(2u, b->conditions().size());
  EXPECT_EQ(std::make_pair(std::string("ChangeState"), std::string("Next")),
            b->conditions()[0]);
  // B lists two in-params, and GetParam gives the first one, "DialogHandle".
  EXPECT_EQ("DialogHandle", b->GetParam());
  // The unknown thread name "Elsewhere" maps to kNoFixedThread.
  EXPECT_EQ(RuntimeObject::kNoFixedThread, Node("C")->thread());
  EXPECT_EQ("TaskExit", Node("C")->prototype()->class_name());
}

TEST_F(LoadTaskFlowTest, RepeatedNamesReuseTheirEntries) {
  ASSERT_TRUE(Load(R"(<Tasks start="X">
  <Task name="T" class="First"><RuntimeObject name="X"><Out object="Y"/></RuntimeObject></Task>
  <Task name="T" class="Second"><RuntimeObject name="Y"/></Task>
  <Task name="U" class="Third">
    <RuntimeObject name="X" thread="UI"><In object="Y"/><Out object="Z"/></RuntimeObject>
    <RuntimeObject name="Z"/>
  </Task>
</Tasks>)"));
  // The second "T" is not registered but its own node uses its class.
  EXPECT_EQ("First", context_->FindPrototype("T")->class_name());
  EXPECT_EQ("Second", Node("Y")->prototype()->class_name());
  // The second "X" extends the node: later thread and class, lists add up.
  RuntimeObject* x = Node("X");
  EXPECT_EQ(RuntimeObject::kUI, x->thread());
  EXPECT_EQ("Third", x->prototype()->class_name());
  // X gets Y from its first definition and Z from its second, giving two successors. Its fan-in
  // holds only Y.
  EXPECT_EQ(2u, x->successors().size());
  EXPECT_EQ(1u, x->fan_in().size());
}

TEST_F(LoadTaskFlowTest, RefusesDocumentsThatCannotRun) {
  struct Case {
    const char* name;
    const char* document;
  } const cases[] = {
      {"undefined successor",
       R"(<Tasks start="A"><Task name="T" class="C"><RuntimeObject name="A"><Out object="Missing"/></RuntimeObject></Task></Tasks>)"},
      {"undefined start", R"(<Tasks start="Nowhere"><Task name="T" class="C"><RuntimeObject name="A"/></Task></Tasks>)"},
      {"no start", R"(<Tasks><Task name="T" class="C"><RuntimeObject name="A"/></Task></Tasks>)"},
      {"task without class", R"(<Tasks start="A"><Task name="T"><RuntimeObject name="A"/></Task></Tasks>)"},
      {"task without name", R"(<Tasks start="A"><Task class="C"><RuntimeObject name="A"/></Task></Tasks>)"},
      {"runtime object without name",
       R"(<Tasks start="A"><Task name="T" class="C"><RuntimeObject name="A"/><RuntimeObject/></Task></Tasks>)"},
      {"no Tasks element", R"(<Other start="A"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh context per case, so nodes left from an earlier case cannot make this document look
    // complete.
    context_ = base::MakeRefCounted<TaskContext>();
    EXPECT_FALSE(Load(c.document));
  }
}

TEST_F(LoadTaskFlowTest, MalformedFileLogsTheParserError) {
  EXPECT_FALSE(Load("<Tasks start=\"A\"><Task"));
  // Exactly one error line carries "ErrorID = ", which shows the parse failure is logged once and
  // the delete logged nothing.
  EXPECT_EQ(1, capture_.CountLinesWith({":ERROR:", "] ErrorID = "}));
}

TEST_F(LoadTaskFlowTest, EmptyDocumentIsRefused) {
  // tinyxml2 reports an empty document as a parse error, so the load is refused.
  EXPECT_FALSE(Load(""));
}

// The graph comes from the bytes handed over, whatever stands in the
// copy's place, and a copy that was never written is no reason to refuse.
TEST_F(LoadTaskFlowTest, TheCopyIsNeverRead) {
  const std::string document =
      R"(<Tasks start="Own"><Task name="T" class="TaskExit"><RuntimeObject name="Own"/></Task></Tasks>)";
  ASSERT_TRUE(Load(document));
  ASSERT_TRUE(Node("Own"));
  EXPECT_EQ(Node("Own"), context_->start_object());
  // A single node shows that nothing from the planted copy was merged in.
  EXPECT_EQ(1u, context_->runtime_objects().size());

  context_ = base::MakeRefCounted<TaskContext>();
  // The copy path was never written. Whatever the delete reports, the load still succeeds from the
  // bytes alone.
  EXPECT_TRUE(LoadTaskFlow(document, base::JoinPath(dir_.path(), L"none.xml"), context_.get()));
  EXPECT_EQ(Node("Own"), context_->start_object());
}

TEST_F(LoadTaskFlowTest, ShippedDocumentsLoad) {
  const struct {
    const char* file;
    size_t nodes;
  } cases[] = {{"interactive_flow.xml", 77}, {"silent_flow.xml", 51}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string document;
    ASSERT_TRUE(base::ReadFileToString(
        test::SourcePath(std::string("resources/flows/") + c.file),
        &document));
    context_ = base::MakeRefCounted<TaskContext>();
    ASSERT_TRUE(Load(document));
    // The node counts pin the shipped documents' size, so any node added to or removed from them
    // must update this table.
    EXPECT_EQ(c.nodes, context_->runtime_objects().size());
    EXPECT_EQ("InitUploadInstallResult", context_->start_object()->name());
  }
}

}  // namespace
}  // namespace task
