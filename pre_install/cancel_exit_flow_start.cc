/*
 * Registers the marker task CancelExitFlowStart with the task factory. Its Run has an empty body.
 */
#include "pre_install/cancel_exit_flow_start.h"

#include "task/task_factory.h"

namespace pre_install {

void CancelExitFlowStart::Run(task_object::RuntimeObject*) {}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CancelExitFlowStart, "CancelExitFlowStart")
