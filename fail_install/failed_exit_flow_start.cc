/*
 * Registers the do-nothing FailedExitFlowStart run under the name that flow documents use for it.
 */
#include "fail_install/failed_exit_flow_start.h"

#include "task/task_factory.h"

namespace fail_install {

void FailedExitFlowStart::Run(task_object::RuntimeObject*) {}

}  // namespace fail_install

REGISTER_TASK_CLASS(fail_install::FailedExitFlowStart, "FailedExitFlowStart")
