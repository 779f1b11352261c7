/*
 * Loads a flow document into a fresh engine TaskContext and keeps the document's order of objects
 * beside it. Parse first checks that the text is well-formed XML. It then walks the document the
 * way the loader does, collecting defined and mentioned names and the first structural fault. Only
 * a document without such a fault reaches task::ReadTaskFlow. The names are then looked up in the
 * context to fill nodes_, and the static helpers answer questions about single nodes from their
 * prototype, successors and fan-in set.
 */
#include "tools/flow_checker/flow_graph.h"

#include <algorithm>

#include "base/file_util.h"
#include "task/runtime_object.h"
#include "task/task_catalogue.h"
#include "task/task_context.h"
#include "task/task_xml_parser.h"
#include "tinyxml2.h"

namespace flow_checker {

namespace {

// The names of a document in the order the loader meets them, and the
// first fault of structure for which the loader refuses it. The walk
// follows the loader's own iteration (the first "Task" or "RuntimeObject"
// child, then every following sibling element), so both agree on what the
// document holds.
struct DocumentNames {
  // Names of RuntimeObject elements in document order; a name defined twice appears twice.
  std::vector<std::string> defined;
  // The start attribute first, then each name in every first In and Out list, duplicates kept.
  std::vector<std::string> mentioned;
  std::string fault;
};

void Mention(const tinyxml2::XMLElement* list, DocumentNames* names) {
  if (!list) return;
  for (std::string& name : task::SplitFlowList(list->Attribute("object")))
    names->mentioned.push_back(std::move(name));
}

// The walk stops at the first fault. Any element after the first Task is checked as a task
// whatever its tag, so a sibling with another tag and no name or class is a fault.
DocumentNames WalkDocument(const tinyxml2::XMLDocument& document) {
  DocumentNames names;
  const tinyxml2::XMLElement* root = document.FirstChildElement("Tasks");
  const char* start = root ? root->Attribute("start") : nullptr;
  if (!start) {
    names.fault = "no \"Tasks\" element with \"start\"";
    return names;
  }
  // Counting the start as mentioned lets an undefined start still appear in nodes().
  names.mentioned.push_back(start);
  for (const tinyxml2::XMLElement* task = root->FirstChildElement("Task"); task;
       task = task->NextSiblingElement()) {
    if (!task->Attribute("name") || !task->Attribute("class")) {
      names.fault = "the task element on line " +
                    std::to_string(task->GetLineNum()) +
                    " lacks \"name\" or \"class\"";
      return names;
    }
    for (const tinyxml2::XMLElement* object = task->FirstChildElement("RuntimeObject");
         object; object = object->NextSiblingElement()) {
      const char* name = object->Attribute("name");
      if (!name) {
        names.fault = "the runtime object on line " +
                      std::to_string(object->GetLineNum()) + " lacks \"name\"";
        return names;
      }
      names.defined.push_back(name);
      Mention(object->FirstChildElement("In"), &names);
      Mention(object->FirstChildElement("Out"), &names);
    }
  }
  return names;
}

}  // namespace

FlowGraph::FlowGraph()
    : context_(base::MakeRefCounted<task_object::TaskContext>()) {}

FlowGraph::~FlowGraph() = default;

std::unique_ptr<FlowGraph> FlowGraph::Parse(std::string_view xml,
                                            std::string* error) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    *error = std::string("not well-formed XML: ") + document.ErrorStr();
    return nullptr;
  }
  const DocumentNames names = WalkDocument(document);
  if (!names.fault.empty()) {
    *error = "the loader refuses the document: " + names.fault;
    return nullptr;
  }

  std::unique_ptr<FlowGraph> graph(new FlowGraph);
  graph->accepted_ = task::ReadTaskFlow(document, graph->context_.get());
  // The root exists here, since the walk reports a fault when there is no Tasks element.
  if (const char* name = document.FirstChildElement("Tasks")->Attribute("name"))
    graph->name_ = name;

  // Skips names the context has no object for and objects already added, so each object is kept
  // once, at its first place. For defined A and B and mentions A, B, C with only C undefined,
  // nodes_ ends up A, B, C.
  auto add = [&graph](Node* node) {
    if (node && std::ranges::find(graph->nodes_, node) == graph->nodes_.end())
      graph->nodes_.push_back(node);
  };
  for (const std::string& name : names.defined)
    add(graph->context_->FindRuntimeObject(name));
  for (const std::string& name : names.mentioned) {
    Node* node = graph->context_->FindRuntimeObject(name);
    // Only objects with defined() false are added here: after every defined one, in the order
    // their names are first mentioned.
    if (node && !node->defined()) add(node);
  }
  // Undefined names are the only refusal left after the walk; anything
  // else means the loader and this reader disagree about the document.
  const bool has_undefined = std::ranges::any_of(
      graph->nodes_, [](const Node* node) { return !node->defined(); });
  // A refusal with no undefined name is not one this reader can account for, so no graph is
  // returned.
  if (!graph->accepted_ && !has_undefined) {
    *error = "the loader refuses the document";
    return nullptr;
  }
  return graph;
}

// An unreadable file gets a fixed message; every other error is reported as by Parse.
std::unique_ptr<FlowGraph> FlowGraph::ReadFile(const std::wstring& path,
                                               std::string* error) {
  std::string contents;
  if (!base::ReadFileToString(path, &contents)) {
    *error = "cannot read the file";
    return nullptr;
  }
  return Parse(contents, error);
}

FlowGraph::Node* FlowGraph::start() const { return context_->start_object(); }

// Walks nodes_ rather than the fan-in set, so the result follows document order.
std::vector<const FlowGraph::Node*> FlowGraph::SilentFanInMembers(
    const Node* node) const {
  std::vector<const Node*> silent;
  for (const Node* member : nodes_) {
    if (IsFanInMember(member, node) && !Lists(member, node)) silent.push_back(member);
  }
  return silent;
}

std::string FlowGraph::ClassOf(const Node* node) {
  return node->prototype() ? node->prototype()->class_name() : std::string();
}

// Decided by class alone, so every object of the TaskExit class counts as an exit.
bool FlowGraph::IsExit(const Node* node) { return ClassOf(node) == "TaskExit"; }

bool FlowGraph::Lists(const Node* from, const Node* to) {
  return std::ranges::any_of(from->successors(), [to](const auto& successor) {
    return successor.get() == to;
  });
}

// Each fan-in entry is a pair whose first element is the member; the second is not looked at here.
bool FlowGraph::IsFanInMember(const Node* member, const Node* node) {
  return std::ranges::any_of(node->fan_in(), [member](const auto& entry) {
    return entry.first == member;
  });
}

bool FlowGraph::InCatalogue(const std::string& class_name) {
  return std::ranges::find(task::TaskCatalogue(), class_name) !=
         task::TaskCatalogue().end();
}

}  // namespace flow_checker
