#ifndef PRE_INSTALL_WAIT_LUMO_EXIT_H_
#define PRE_INSTALL_WAIT_LUMO_EXIT_H_

#include "task/task_base.h"

namespace install {

// Waits until every process watcher started by the running-client check
// has ended, polling every 10 ms. Watchers terminate their process at their
// time-out, so the wait ends at the latest shortly after the last
// watcher's time-out. No result. Default thread.
class WaitLumoExit : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace install

#endif  // PRE_INSTALL_WAIT_LUMO_EXIT_H_
