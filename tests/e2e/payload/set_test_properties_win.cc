// A test-only step that stands in for the checks and pages before the
// extraction: it copies "Key=Value;..." from the environment variable
// ORVANE_TEST_PROPERTIES into the setup context as wide-string properties
// (a key written "#Key" is stored as an integer instead).
#include <windows.h>

#include <string>
#include <string_view>

#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "setup/setup_context.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace {

class SetTestProperties : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    wchar_t buffer[4096];
    const DWORD length = ::GetEnvironmentVariableW(
        L"ORVANE_TEST_PROPERTIES", buffer, ARRAYSIZE(buffer));
    if (length == 0 || length >= ARRAYSIZE(buffer))
      return;
    std::wstring_view rest(buffer, length);
    while (!rest.empty()) {
      const size_t end = rest.find(L';');
      Apply(rest.substr(0, end));
      rest = end == std::wstring_view::npos ? std::wstring_view()
                                            : rest.substr(end + 1);
    }
  }

 private:
  static void Apply(std::wstring_view assignment) {
    const size_t equals = assignment.find(L'=');
    if (equals == std::wstring_view::npos)
      return;
    std::string key = base::WideToUTF8(assignment.substr(0, equals));
    const std::wstring value(assignment.substr(equals + 1));
    LOG(INFO) << "test property " << key << " = " << base::WideToUTF8(value);
    if (key.starts_with('#'))
      setup::SetupContext::SetInt(key.substr(1), std::stoi(value));
    else
      setup::SetupContext::SetWString(std::move(key), value);
  }
};

}  // namespace

REGISTER_TASK_CLASS(SetTestProperties, "SetTestProperties")
