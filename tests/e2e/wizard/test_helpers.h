#ifndef TESTS_E2E_WIZARD_TEST_HELPERS_H_
#define TESTS_E2E_WIZARD_TEST_HELPERS_H_

#include <windows.h>

#include <string>

#include "base/command_line.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

// Shared by the stand-in tasks of the wizard's end-to-end test, which set
// what the real steps around the wizard would have set.
namespace wizard_test {

// How long the test flow holds a window for the driver, in milliseconds
// (--hold=N, default 1500).
inline DWORD HoldTime() {
  const std::string value =
      base::CommandLine::ForCurrentProcess()->GetSwitchValueASCII("hold");
  return value.empty() ? 1500 : static_cast<DWORD>(std::stoul(value));
}

}  // namespace wizard_test

#endif  // TESTS_E2E_WIZARD_TEST_HELPERS_H_
