/*
 * Registers SelectTask, whose empty Run only passes the node through its run cycle.
 */
#include "task/flow_control/select_task.h"

#include "task/task_factory.h"

void SelectTask::Run(task_object::RuntimeObject*) {}

REGISTER_TASK_CLASS(SelectTask, "SelectTask")
