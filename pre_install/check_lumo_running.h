#ifndef PRE_INSTALL_CHECK_LUMO_RUNNING_H_
#define PRE_INSTALL_CHECK_LUMO_RUNNING_H_

#include <cstdint>

#include "task/task_base.h"

namespace pre_install {

// Before the wizard: when the maker's sibling client ("Lumo.exe"), its
// application host ("LumoApp.exe") or the product ("Vela.exe") runs, asks
// whether to close it (continue/cancel). Continue asks the processes to
// end (WM_ENDSESSION, or WM_QUIT for the host alone) under watchers that
// terminate them at their time-out, and terminates an old-generation
// client at once; cancel sets "CheckResult" = "ResultCancel" (with the
// report's cancel code for the client). Otherwise "ResultOK". Does not wait
// for the watchers (WaitLumoExit does). UI thread.
class CheckLumoRunning : public task::TaskBase {
 public:
  struct Timeouts {
    uint32_t app_host_ms = 5000;
    uint32_t client_ms = 30000;
  };

  CheckLumoRunning();
  // For tests: shorter time-outs.
  explicit CheckLumoRunning(Timeouts timeouts);

  void Run(task_object::RuntimeObject* node) override;

 private:
  Timeouts timeouts_;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_LUMO_RUNNING_H_
