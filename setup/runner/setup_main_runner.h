#ifndef SETUP_RUNNER_SETUP_MAIN_RUNNER_H_
#define SETUP_RUNNER_SETUP_MAIN_RUNNER_H_

#include <memory>

#include "setup/main_function_params.h"

namespace setup {

// The name of the flow file in the setup temp folder.
extern const wchar_t kFlowFileName[];

// Brings the setup up, runs its main loop and brings it down, all on the
// main thread: Initialize(), then Run() if Initialize returned a negative
// value, then Shutdown().
class SetupMainRunner {
 public:
  static std::unique_ptr<SetupMainRunner> Create();
  virtual ~SetupMainRunner() = default;

  // Negative: the run goes on (call Run). Zero or positive: the exit code
  // to return at once.
  virtual int Initialize(const MainFunctionParams& parameters) = 0;
  // Runs the main loop until the flow ends; returns the exit code.
  virtual int Run() = 0;
  virtual void Shutdown() = 0;
};

}  // namespace setup

#endif  // SETUP_RUNNER_SETUP_MAIN_RUNNER_H_
