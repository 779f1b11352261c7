#ifndef SETUP_MAIN_FUNCTION_PARAMS_H_
#define SETUP_MAIN_FUNCTION_PARAMS_H_

#include <functional>
#include <string>

namespace base {
class CommandLine;
}

namespace setup {

// Reads the program's XML resource |resource_id| (the flow documents) into
// |*bytes|; false when there is none. The executable's own resources on
// Windows; tests give their own documents.
using ReadXmlResourceFunction =
    std::function<bool(int resource_id, std::string* bytes)>;

// What start-up hands to the runner.
struct MainFunctionParams {
  const base::CommandLine* command_line = nullptr;
  ReadXmlResourceFunction read_xml_resource;
};

}  // namespace setup

#endif  // SETUP_MAIN_FUNCTION_PARAMS_H_
