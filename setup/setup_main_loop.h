#ifndef SETUP_SETUP_MAIN_LOOP_H_
#define SETUP_SETUP_MAIN_LOOP_H_

#include <memory>
#include <optional>

#include "base/message_loop.h"
#include "setup/main_function_params.h"
#include "setup/setup_thread_impl.h"

namespace setup {

// Owns the main message loop and the setup threads; one per process.
// Everything here runs on the main thread, except AbandonRun().
class SetupMainLoop {
 public:
  explicit SetupMainLoop(const MainFunctionParams& parameters);
  ~SetupMainLoop();
  SetupMainLoop(const SetupMainLoop&) = delete;
  SetupMainLoop& operator=(const SetupMainLoop&) = delete;

  static SetupMainLoop* current();

  // Creates the main thread's UI loop (if none exists), names the thread
  // "Setup_Main" and registers it as SetupThread::UI.
  void MainMessageLoopStart();
  // Starts FILE (UI loop) and then DISPATCH (default loop). When one cannot
  // start, GetResultCode() gives kExitCodeFlowNotStarted (ERROR line).
  void CreateThreads();
  // Runs the main loop until the flow quits it.
  void RunMainMessageLoop();
  // Stops DISPATCH, then FILE.
  void ShutdownThreadsAndCleanUp();

  // 0 for every run that reached its end; the code given to AbandonRun()
  // for one that could not.
  int GetResultCode() const;

  // Ends the run from any thread when the flow cannot start: every run of
  // the main loop quits, and the process exits with |exit_code|.
  static void AbandonRun(int exit_code);

  const MainFunctionParams& parameters() const { return parameters_; }

 private:
  const MainFunctionParams& parameters_;
  int result_code_;
  std::optional<int> abandoned_exit_code_;  // Main thread only.

  std::unique_ptr<base::MessageLoop> main_message_loop_;
  std::unique_ptr<SetupThreadImpl> main_thread_;
  std::unique_ptr<SetupProcessSubThread> file_thread_;
  std::unique_ptr<SetupProcessSubThread> dispatch_thread_;
};

}  // namespace setup

#endif  // SETUP_SETUP_MAIN_LOOP_H_
