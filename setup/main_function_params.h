#ifndef SETUP_MAIN_FUNCTION_PARAMS_H_
#define SETUP_MAIN_FUNCTION_PARAMS_H_

#include <functional>
#include <string>

namespace base {
class CommandLine;
}

namespace setup {

// Writes the program's XML resource |resource_id| to |path| (the flow
// documents). The executable's own resources on Windows; tests give their
// own documents.
using WriteXmlResourceFunction =
    std::function<bool(const std::wstring& path, int resource_id)>;

// What start-up hands to the runner.
struct MainFunctionParams {
  const base::CommandLine* command_line = nullptr;
  WriteXmlResourceFunction write_xml_resource;
};

}  // namespace setup

#endif  // SETUP_MAIN_FUNCTION_PARAMS_H_
