/*
 * An empty task registered as "HookAccelertorKey"; running it changes nothing.
 */
#include "ui/hook_accelertor_key.h"

#include "task/task_factory.h"

namespace ui {

void HookAccelertorKey::Run(task_object::RuntimeObject*) {}

}  // namespace ui

REGISTER_TASK_CLASS(ui::HookAccelertorKey, "HookAccelertorKey")
