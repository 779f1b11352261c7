/*
 * Drives one run of the flow. Init stores the document and posts InternalInit to the Dispatch
 * thread, which loads it into the task context and posts StartFlow to start the start node. Each
 * completed task comes back to OnTaskCompleted on Dispatch, which releases the finished instance,
 * notes whether an exit node ran and starts the successors. If no exit was reached and no node has
 * a live task, the run is abandoned. Every such failure goes through SetupMainLoop::AbandonRun
 * with the flow-not-started exit code.
 */
#include "task/task_dispatcher.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/message_loop.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"
#include "setup/exit_codes.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_thread.h"
#include "task/runtime_object.h"
#include "task/task_base.h"
#include "task/task_catalogue.h"
#include "task/task_context.h"
#include "task/task_prototype.h"
#include "task/task_xml_parser.h"

namespace task {

namespace {

// Used when the flow cannot load or start, or stops with nothing running; same exit code as
// EndRunForUnreachableStep, only the log text differs.
void EndRunWithoutFlow(const std::string& reason) {
  LOG(ERROR) << reason << "; the flow does not run";
  setup::SetupMainLoop::AbandonRun(setup::kExitCodeFlowNotStarted);
}

// The state of WaitForRunningTasks(), shared with its checks on the main
// loop, which may outlive the wait in the loop's queue.
struct RunningStepsWait {
  // Called on each check: the names of nodes whose task has a private thread and has not yet
  // returned from Run.
  std::function<std::vector<std::string>()> running_names;
  // After the wait, the names left here are the steps abandoned.
  std::vector<std::string> running;
  base::TimeTicks deadline;
  // Set once; any check still queued afterwards returns at once, so it cannot quit a later run of
  // the loop.
  bool over = false;
};

// Polls every 10 ms. Example: with a 2-second limit and a step that never ends, about 200 checks
// run, then the deadline quits every run level and the step stays listed.
void CheckRunningSteps(const std::shared_ptr<RunningStepsWait>& wait) {
  if (wait->over) return;
  wait->running = wait->running_names();
  if (wait->running.empty() || base::NowTicks() >= wait->deadline) {
    wait->over = true;
    base::MessageLoop::current()->QuitAll();
    return;
  }
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE, [wait] { CheckRunningSteps(wait); },
      base::MillisecondsToDelta(10));
}

}  // namespace

TaskDispatcher* TaskDispatcher::GetInstance() {
  return base::Singleton<TaskDispatcher>::get();
}

TaskDispatcher::TaskDispatcher()
    : context_(base::MakeRefCounted<task_object::TaskContext>()) {}

TaskDispatcher::~TaskDispatcher() = default;

// An empty document deletes the flow copy and ends the run at once; otherwise both strings are
// kept for InternalInit on Dispatch.
void TaskDispatcher::Init(const std::wstring& flow_copy, std::string document) {
  if (document.empty()) {
    base::DeleteFileNonRecursive(flow_copy);
    EndRunWithoutFlow("no flow document");
    return;
  }
  flow_copy_ = flow_copy;
  document_ = std::move(document);
  if (!setup::SetupThread::PostTask(
          setup::SetupThread::DISPATCH,
          FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskDispatcher::Init"),
          [this] { InternalInit(); })) {
    EndRunWithoutFlow("the Dispatch thread does not take the flow");
  }
}

void TaskDispatcher::InternalInit() {
  const bool loaded = LoadTaskFlow(document_, flow_copy_, context_.get());
  // The text is not needed once the graph is built, whether or not loading worked.
  document_.clear();
  if (!loaded) {
    EndRunWithoutFlow("flow document " + base::WideToUTF8(flow_copy_) +
                      " could not be loaded");
    return;
  }
  LOG(INFO) << "flow " << base::WideToUTF8(flow_copy_) << " loaded: "
            << context_->runtime_objects().size() << " runtime objects, start "
            << context_->start_object()->name();
  // After the detach, the DCHECK below binds the checker to the Dispatch thread, so StartFlow and
  // OnTaskCompleted must run there.
  thread_checker_.DetachFromThread();
  DCHECK(thread_checker_.CalledOnValidThread());
  if (!setup::SetupThread::PostTask(
          setup::SetupThread::DISPATCH,
          FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskDispatcher::InternalInit"),
          [this] { StartFlow(); })) {
    EndRunWithoutFlow("the Dispatch thread does not take the flow's start");
  }
}

void TaskDispatcher::EndRunForUnreachableStep(const std::string& reason) {
  LOG(ERROR) << reason << "; the run ends";
  setup::SetupMainLoop::AbandonRun(setup::kExitCodeFlowNotStarted);
}

void TaskDispatcher::StartFlow() {
  DCHECK(thread_checker_.CalledOnValidThread());
  task_object::RuntimeObject* start = context_->start_object();
  // A missing start node or an unregistered start class ends the run before any step runs.
  if (!start || !start->CreateTask()) {
    EndRunWithoutFlow("the start object " +
                      std::string(start ? start->name() : "") +
                      " has no registered task class");
    return;
  }
  LOG(INFO) << "flow starts at " << start->name();
  start->StartTask();
}

// Only steps on a private thread are waited for; page tasks and tasks on setup threads are not
// counted.
void TaskDispatcher::WaitForRunningTasks(base::TimeDelta limit) {
  auto wait = std::make_shared<RunningStepsWait>();
  wait->running_names = [this] {
    std::vector<std::string> names;
    for (const auto& [hash, node] : context_->runtime_objects()) {
      const TaskBase* task = node->task();
      if (task && task->HasPrivateThread() && task->IsRunning())
        names.push_back(node->name());
    }
    return names;
  };
  wait->running = wait->running_names();
  // With nothing running it returns without running the loop.
  if (wait->running.empty()) return;
  for (const std::string& name : wait->running)
    LOG(INFO) << "waiting for " << name << " to finish";
  wait->deadline = base::NowTicks() + limit;
  // The main loop runs while the steps finish, pumping this thread's window
  // messages; a quit from elsewhere (a late task of the flow) does not end
  // the wait early.
  base::MessageLoop* loop = base::MessageLoop::current();
  CHECK(loop) << "the wait for running steps needs the main loop";
  loop->PostTask(FROM_HERE, [wait] { CheckRunningSteps(wait); });
  while (!wait->over) loop->Run();
  for (const std::string& name : wait->running)
    LOG(WARNING) << name << " did not finish in time; abandoned";
}

void TaskDispatcher::OnTaskCompleted(task_object::RuntimeObject* node) {
  DCHECK(thread_checker_.CalledOnValidThread());
  DCHECK(setup::SetupThread::CurrentlyOn(setup::SetupThread::DISPATCH));
  VLOG(1) << node->name() << " finished";
  // The finished instance dies only after the successors have started, and
  // never takes a successor's new instance with it when a node follows
  // itself.
  std::unique_ptr<TaskBase> finished = node->ReleaseTask();
  // Once any exit node has completed, exit_reached_ stays true, so a later stall no longer ends
  // the run.
  if (node->prototype() &&
      node->prototype()->class_name() == task::kTaskExitClassName)
    exit_reached_ = true;
  node->RunSuccessors();
  // The finished task was released above, so it does not count as live. Example: if its only
  // successor's condition does not match and nothing else runs, no task is live and the run is
  // abandoned.
  if (!exit_reached_ && !AnyTaskLive()) {
    EndRunWithoutFlow("the flow stops after " + node->name() +
                      ": no step runs and no exit was reached");
  }
}

// A task counts from CreateTask until the dispatcher releases it, whether or not its Run has
// begun.
bool TaskDispatcher::AnyTaskLive() const {
  for (const auto& [hash, other] : context_->runtime_objects())
    if (other->task()) return true;
  return false;
}

}  // namespace task
