#ifndef TASK_TASK_BASE_UI_H_
#define TASK_TASK_BASE_UI_H_

#include "task/task_base.h"

namespace task {

// The base of the tasks that drive a wizard page: Run() runs on the UI
// thread, then a nested run of the UI loop lasts until the page's code
// quits it (the user has chosen); only then does the task complete.
class TaskBaseUI : public TaskBase {
 public:
  // Posts RunForUI(node) to the UI thread as a non-nestable task, so a page
  // never starts inside another page's nested run.
  void RunTask(task_object::RuntimeObject* node) override;
  // Ignored: these tasks always run on the UI thread.
  void SetTaskRunner(base::scoped_refptr<base::SingleThreadTaskRunner> runner) override;

  // UI thread: Run(node), the nested loop, then completion on Dispatch.
  void RunForUI(task_object::RuntimeObject* node);
};

}  // namespace task

#endif  // TASK_TASK_BASE_UI_H_
