#ifndef TASK_TASK_DISPATCHER_H_
#define TASK_TASK_DISPATCHER_H_

#include <string>

#include "base/thread_checker.h"

namespace base {
template <class T>
class Singleton;
}

namespace task {

// Owns the flow and starts it on the Dispatch thread. A lazily created
// process-wide singleton.
//
// This build carries no flow engine yet: the flow file is checked and
// handed over, and the run then ends with kExitCodeFlowNotStarted, with a
// log line saying why.
class TaskDispatcher {
 public:
  static TaskDispatcher* GetInstance();

  // Main thread, once: remembers |flow_file| and continues on the Dispatch
  // thread. A missing file ends the run at once.
  void Init(const std::wstring& flow_file);

 private:
  friend class base::Singleton<TaskDispatcher>;
  TaskDispatcher() = default;

  void InternalInit();

  std::wstring flow_file_;
  base::ThreadChecker thread_checker_;
};

}  // namespace task

#endif  // TASK_TASK_DISPATCHER_H_
