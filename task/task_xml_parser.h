#ifndef TASK_TASK_XML_PARSER_H_
#define TASK_TASK_XML_PARSER_H_

#include <string>
#include <utility>
#include <vector>

namespace task_object {
class TaskContext;
}

namespace tinyxml2 {
class XMLDocument;
}

namespace task {

// Builds the flow |document| (the document's bytes) into the empty
// |context| and deletes its copy at |copy_path|, whether or not loading
// succeeded; the copy itself is never read. False when the document cannot
// be parsed ("ErrorID = " line), when a required attribute is missing, or
// when a referenced name is never defined; the flow must not run then.
bool LoadTaskFlow(const std::string& document, const std::wstring& copy_path,
                  task_object::TaskContext* context);

// Builds the graph of a parsed flow document into the empty |context|; the
// same checks as LoadTaskFlow, for tools that read documents they must not
// delete.
bool ReadTaskFlow(const tinyxml2::XMLDocument& document,
                  task_object::TaskContext* context);

// A list attribute: items separated by ";", trimmed, empty items skipped.
std::vector<std::string> SplitFlowList(const char* value);

// A condition item "key=value", split at the first "=". False for an item
// without "=" or with nothing after it.
bool ParseCondition(const std::string& item,
                    std::pair<std::string, std::string>* condition);

// "UI", "File", "Dispatch" -> 0, 1, 2; anything else (or null) -> 3.
int ParseThreadName(const char* name);

}  // namespace task

#endif  // TASK_TASK_XML_PARSER_H_
