#ifndef FAIL_INSTALL_FAILED_EXIT_FLOW_START_H_
#define FAIL_INSTALL_FAILED_EXIT_FLOW_START_H_

#include "task/task_base.h"

namespace fail_install {

// Marks the start of the failed exit path: its run does nothing; the node's
// condition and "Out" list do the routing.
class FailedExitFlowStart : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace fail_install

#endif  // FAIL_INSTALL_FAILED_EXIT_FLOW_START_H_
