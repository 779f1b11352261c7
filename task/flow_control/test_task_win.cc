/*
 * Shows the node's name in a captionless message box; the call blocks until the box is closed.
 */
#include <windows.h>

#include "base/utf_string_conversions.h"
#include "task/runtime_object.h"
#include "task/task_factory.h"
#include "task/flow_control/test_task.h"

void TestTask::Run(task_object::RuntimeObject* node) {
  ::MessageBoxW(nullptr, base::UTF8ToWide(node->name()).c_str(), L"", MB_OK);
}

REGISTER_TASK_CLASS(TestTask, "TestTask")
