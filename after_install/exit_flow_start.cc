/*
 * Registers ExitFlowStart with the task factory under that name so a flow node can run it.
 */
#include "after_install/exit_flow_start.h"

#include "task/task_factory.h"

namespace after_install {

void ExitFlowStart::Run(task_object::RuntimeObject*) {}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::ExitFlowStart, "ExitFlowStart")
