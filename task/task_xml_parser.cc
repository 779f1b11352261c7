/*
 * Turns a flow XML document into the graph held by a TaskContext. Each "Task" element becomes a
 * TaskPrototype. Each "RuntimeObject" inside it becomes a node that takes its thread, its In and
 * Out lists, and that prototype. Lookup creates an undefined placeholder for any name used before
 * its element, so references may point forward. The final AllDefined check rejects names that
 * never got an element. LoadTaskFlow parses the bytes it is given and deletes the file copy before
 * building the graph, and the split, condition and thread helpers are exposed for reuse.
 */
#include "task/task_xml_parser.h"

#include <cstring>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "task/runtime_object.h"
#include "task/task_context.h"
#include "tinyxml2.h"

namespace task {

using task_object::RuntimeObject;
using task_object::TaskContext;
using task_object::TaskPrototype;

namespace {

// Only these four characters are trimmed from list items, so other control characters stay inside
// an item.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Finds or creates (undefined) the node called |name|.
RuntimeObject* Lookup(TaskContext* context, const std::string& name) {
  // Returns the context's own entry: an earlier reference or definition is reused, and otherwise a
  // placeholder is registered and then found again.
  if (RuntimeObject* existing = context->FindRuntimeObject(name)) return existing;
  context->RegisterRuntimeObject(base::MakeRefCounted<RuntimeObject>(name));
  return context->FindRuntimeObject(name);
}

// Fills a node's fan-in, conditions and in-params from an "In" element. Condition items that
// ParseCondition rejects are skipped without a log line.
void ReadIn(const tinyxml2::XMLElement* in, TaskContext* context,
            RuntimeObject* node) {
  for (const std::string& name : SplitFlowList(in->Attribute("object")))
    node->AddFanIn(Lookup(context, name));
  for (const std::string& item : SplitFlowList(in->Attribute("condition"))) {
    std::pair<std::string, std::string> condition;
    if (ParseCondition(item, &condition))
      node->AddCondition(std::move(condition.first), std::move(condition.second));
  }
  for (std::string& param : SplitFlowList(in->Attribute("param")))
    node->AddInParam(std::move(param));
}

// The "Out" element gives the successors, placeholders included, and the out-params, in document
// order.
void ReadOut(const tinyxml2::XMLElement* out, TaskContext* context,
             RuntimeObject* node) {
  for (const std::string& name : SplitFlowList(out->Attribute("object")))
    node->AddSuccessor(Lookup(context, name));
  for (std::string& param : SplitFlowList(out->Attribute("param")))
    node->AddOutParam(std::move(param));
}

}  // namespace

bool ReadTaskFlow(const tinyxml2::XMLDocument& document, TaskContext* context) {
  const tinyxml2::XMLElement* root = document.FirstChildElement("Tasks");
  // A missing root and a missing "start" attribute both leave |start| null and end up in the same
  // refusal.
  const char* start = root ? root->Attribute("start") : nullptr;
  if (!start) {
    LOG(ERROR) << "flow document has no \"Tasks\" element with \"start\"";
    return false;
  }
  // The start node is looked up before any Task is read, so it may be defined anywhere. If it
  // never is, AllDefined fails at the end.
  context->set_start_object(Lookup(context, start));

  // NextSiblingElement() with no name walks every following sibling element, so anything after the
  // first Task is read as a task and must carry "name" and "class".
  for (const tinyxml2::XMLElement* task = root->FirstChildElement("Task"); task;
       task = task->NextSiblingElement()) {
    const char* task_name = task->Attribute("name");
    const char* class_name = task->Attribute("class");
    if (!task_name || !class_name) {
      LOG(ERROR) << "flow document: task element on line " << task->GetLineNum()
                 << " lacks \"name\" or \"class\"";
      return false;
    }
    // A repeated task name keeps the first registration, but the repeat's
    // own runtime objects use the repeat's class.
    auto prototype = base::MakeRefCounted<TaskPrototype>(task_name, class_name);
    context->RegisterPrototype(prototype);

    // In the same way, every sibling element after the first RuntimeObject is read as a runtime
    // object.
    for (const tinyxml2::XMLElement* element = task->FirstChildElement("RuntimeObject");
         element; element = element->NextSiblingElement()) {
      const char* name = element->Attribute("name");
      if (!name) {
        LOG(ERROR) << "flow document: runtime object on line "
                   << element->GetLineNum() << " lacks \"name\"";
        return false;
      }
      // A repeated name returns the same node, so its lists grow across definitions while thread
      // and prototype are overwritten by the later one.
      RuntimeObject* node = Lookup(context, name);
      // A missing or unknown thread attribute resets the thread to kNoFixedThread, even on a
      // repeated definition.
      node->set_thread(ParseThreadName(element->Attribute("thread")));
      // Only the first "In" and the first "Out" child are read.
      if (const tinyxml2::XMLElement* in = element->FirstChildElement("In"))
        ReadIn(in, context, node);
      if (const tinyxml2::XMLElement* out = element->FirstChildElement("Out"))
        ReadOut(out, context, node);
      // The prototype made for this Task element is the one used, even when RegisterPrototype kept
      // an earlier one under the same name.
      node->set_prototype(prototype);
      node->set_defined();
    }
  }
  if (!context->AllDefined()) {
    // Every undefined node is logged, not just the first, before the load is refused.
    for (const auto& [hash, object] : context->runtime_objects()) {
      if (!object->defined())
        LOG(ERROR) << "flow document names " << object->name()
                   << " but never defines it";
    }
    return false;
  }
  return true;
}

// An example: " A ; B\t;;C " is cut at each ";" into " A ", " B\t", "" and "C ", and trimming and
// skipping the empty piece give A, B and C. A null value gives an empty list.
std::vector<std::string> SplitFlowList(const char* value) {
  std::vector<std::string> items;
  if (!value) return items;
  const char* p = value;
  for (;;) {
    const char* end = std::strchr(p, ';');
    // The last item runs to the terminating null, so a value with no ";" is a single item.
    const char* stop = end ? end : p + std::strlen(p);
    const char* first = p;
    while (first < stop && IsSpace(*first)) ++first;
    const char* last = stop;
    while (last > first && IsSpace(last[-1])) --last;
    // A piece that is only blanks leaves last equal to first, so it adds nothing.
    if (last > first) items.emplace_back(first, last);
    if (!end) break;
    p = end + 1;
  }
  return items;
}

bool ParseCondition(const std::string& item,
                    std::pair<std::string, std::string>* condition) {
  const size_t eq = item.find('=');
  // An "=" at index 0 is accepted, giving an empty key, but an "=" as the last character is
  // refused. Because find returns the first "=", "Key=a=b" splits into "Key" and "a=b".
  if (eq == std::string::npos || eq + 1 == item.size()) return false;
  *condition = {item.substr(0, eq), item.substr(eq + 1)};
  return true;
}

// Matching uses strcmp, so it is case-sensitive: "file" maps to kNoFixedThread.
int ParseThreadName(const char* name) {
  if (!name) return RuntimeObject::kNoFixedThread;
  if (std::strcmp(name, "UI") == 0) return RuntimeObject::kUI;
  if (std::strcmp(name, "File") == 0) return RuntimeObject::kFile;
  if (std::strcmp(name, "Dispatch") == 0) return RuntimeObject::kDispatch;
  return RuntimeObject::kNoFixedThread;
}

bool LoadTaskFlow(const std::string& document, const std::wstring& copy_path,
                  TaskContext* context) {
  tinyxml2::XMLDocument parsed;
  // Parses from the bytes with an explicit length, so the copy at |copy_path| is never opened.
  const tinyxml2::XMLError error = parsed.Parse(document.data(), document.size());
  // The delete comes before the parse result is checked, so the copy is removed on both paths. A
  // failed delete is only logged and does not change the result.
  if (!base::DeleteFileNonRecursive(copy_path)) {
    LOG(ERROR) << "delete flow file " << base::WideToUTF8(copy_path)
               << " failed, ErrorID = " << base::LastSystemError();
  }
  if (error != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "ErrorID = " << static_cast<int>(error);
    return false;
  }
  return ReadTaskFlow(parsed, context);
}

}  // namespace task
