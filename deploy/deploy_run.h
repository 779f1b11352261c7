#ifndef DEPLOY_DEPLOY_RUN_H_
#define DEPLOY_DEPLOY_RUN_H_

#include <chrono>

#include "deploy/deploy_switches.h"

namespace base {
class CommandLine;
}

namespace deploy {

// The deployment switches over one run of the setup, used by start-up on
// the main thread in this order: the constructor reads them, ApplyLogSwitch
// before logging starts, ApplyToRun before the flow starts, Finish once the
// flow has ended and every step is done. Without any of the switches a run
// behaves as it always did, exit code included; only Finish's log line
// with the outcome is new.
class DeployRun {
 public:
  // Reads the switches of |command_line|; the run's duration counts from
  // here.
  explicit DeployRun(const base::CommandLine& command_line);

  const DeploySwitches& switches() const { return switches_; }

  // Stores the /log= file as "LogFile", where InitSetupLogging looks.
  void ApplyLogSwitch() const;

  // Logs the switches given and every problem with them, and stores what
  // the steps read: "NoRestart" for /norestart; in a silent run (|silent|)
  // "SuppressMsgBoxes" for /suppressmsgboxes and the /dir= folder as
  // "InstallPath", which the path check validates as the folder page's
  // choice. An interactive run logs those two as ignored: its pages ask.
  void ApplyToRun(bool silent) const;

  // Decides the run's outcome (run_outcome.h) from the result record and
  // the setup context, logs it with the exit code, writes the /result=
  // summary (a failure to write it is logged and changes nothing else) and
  // returns the process exit code for |runner_exit_code|, the code the run
  // ends with by default.
  int Finish(int runner_exit_code) const;

 private:
  DeploySwitches switches_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace deploy

#endif  // DEPLOY_DEPLOY_RUN_H_
