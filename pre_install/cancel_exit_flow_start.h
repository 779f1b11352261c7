#ifndef PRE_INSTALL_CANCEL_EXIT_FLOW_START_H_
#define PRE_INSTALL_CANCEL_EXIT_FLOW_START_H_

#include "task/task_base.h"

namespace pre_install {

// Marks the start of the cancelled exit path: its run does nothing; the node's
// condition and "Out" list do the routing.
class CancelExitFlowStart : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CANCEL_EXIT_FLOW_START_H_
