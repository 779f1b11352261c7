#ifndef AFTER_INSTALL_EXIT_FLOW_START_H_
#define AFTER_INSTALL_EXIT_FLOW_START_H_

#include "task/task_base.h"

namespace after_install {

// Marks the start of the successful exit path: its run does nothing; the node's
// condition and "Out" list do the routing.
class ExitFlowStart : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject* node) override;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_EXIT_FLOW_START_H_
