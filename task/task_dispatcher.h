#ifndef TASK_TASK_DISPATCHER_H_
#define TASK_TASK_DISPATCHER_H_

#include <string>

#include "base/ref_counted.h"
#include "base/time.h"
#include "base/thread_checker.h"

namespace base {
template <class T>
class Singleton;
}

namespace task_object {
class RuntimeObject;
class TaskContext;
}  // namespace task_object

namespace task {

// Owns the flow graph, starts the flow and receives every task's
// completion. A lazily created process-wide singleton; apart from Init()
// everything runs on the Dispatch thread, one completion at a time, so the
// graph needs no lock.
//
// A flow that cannot start (no document, a document that does not load, a
// start node whose class is unknown) ends the run with
// setup::kExitCodeFlowNotStarted and a log line saying why; so does a flow
// that stops short of every exit (no step runs and none can start, e.g.
// because the next step's class is missing), which would otherwise wait
// for ever.
class TaskDispatcher {
 public:
  static TaskDispatcher* GetInstance();

  // Main thread, once: remembers the flow |document| and continues on the
  // Dispatch thread, which builds the graph from these bytes and deletes
  // the document's copy |flow_copy| (written for the record, never read).
  void Init(const std::wstring& flow_copy, std::string document);

  // Any thread: a step cannot be carried to its thread (the thread cannot
  // start, or a post to it fails). Its completion would never come and the
  // run would wait for ever, so the run ends as if the flow could not
  // start, after an ERROR line with |reason|.
  static void EndRunForUnreachableStep(const std::string& reason);

  // Dispatch thread: |node|'s task has finished. Starts the successors that
  // are ready, then destroys the task instance.
  void OnTaskCompleted(task_object::RuntimeObject* node);

  // Main thread, at shutdown, once the Dispatch thread has stopped: gives
  // steps still working on their own threads (an install step running
  // beside the exit path) up to |limit| to finish, so the run does not cut
  // them off half way. Steps still running then are abandoned, and logged.
  // The main loop keeps running meanwhile, so a step that sends a message
  // to a window of the main thread (a page, a message box) can finish.
  void WaitForRunningTasks(base::TimeDelta limit);

  task_object::TaskContext* context() const { return context_.get(); }

 private:
  friend class base::Singleton<TaskDispatcher>;
  TaskDispatcher();
  ~TaskDispatcher();

  void InternalInit();
  void StartFlow();
  // True while some node's task has started and not yet completed.
  bool AnyTaskLive() const;

  std::wstring flow_copy_;
  std::string document_;
  bool exit_reached_ = false;
  base::scoped_refptr<task_object::TaskContext> context_;
  base::ThreadChecker thread_checker_;
};

}  // namespace task

#endif  // TASK_TASK_DISPATCHER_H_
