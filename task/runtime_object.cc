/*
 * Implements one flow node's run cycle. CreateTask makes a new instance of the prototype's class
 * through the task factory, and StartTask binds it to the node's setup thread, if it has one, and
 * starts it. After completion the dispatcher takes the instance back with ReleaseTask, then calls
 * RunSuccessors. That method asks each successor's ReadyAfter, which updates the successor's
 * fan-in flags, and starts each one that passes and has no live task. BreakReferences empties the
 * links so a cyclic graph can be freed.
 */
#include "task/runtime_object.h"

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_thread.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace task_object {

RuntimeObject::RuntimeObject(std::string name) : name_(std::move(name)) {}

RuntimeObject::~RuntimeObject() = default;

std::string RuntimeObject::GetParam() const {
  return in_params_.empty() ? std::string() : in_params_.front();
}

bool RuntimeObject::CreateTask() {
  std::unique_ptr<task::TaskBase> created;
  if (task_proto_ptr_)
    created = task::TaskFactory::GetInstance()->Create(task_proto_ptr_->class_name());
  // A missing prototype and an unregistered class both end here, and task_ is left unchanged.
  if (!created) {
    LOG(WARNING) << "no task class \""
                 << (task_proto_ptr_ ? task_proto_ptr_->class_name() : "")
                 << "\" for " << name_ << "; it does not run";
    return false;
  }
  task_ = std::move(created);
  return true;
}

void RuntimeObject::StartTask() {
  if (!task_) return;
  // Thread numbers 0 to 2 select a setup thread's loop. kNoFixedThread or any other number sets no
  // runner, so TaskBase::RunTask starts a private thread.
  if (thread_ >= kUI && thread_ <= kDispatch) {
    task_->SetTaskRunner(setup::SetupThread::GetMessageLoopProxyForThread(
        static_cast<setup::SetupThread::ID>(thread_)));
  }
  task_->RunTask(this);
}

std::unique_ptr<task::TaskBase> RuntimeObject::ReleaseTask() {
  return std::move(task_);
}

bool RuntimeObject::ReadyAfter(RuntimeObject* finished, const ValueReader& read) {
  const auto member = fan_in_.find(finished);
  // A trigger from a node outside the set marks nothing, but the rule is still evaluated.
  if (member != fan_in_.end()) member->second = true;
  for (const auto& [predecessor, done] : fan_in_) {
    if (!done) return false;
  }
  // An empty fan-in set passes the loop above, so a node with neither fan-in nor condition passes
  // on every trigger.
  if (conditions_.empty()) return true;
  const auto& [key, expected] = conditions_.front();
  // Any later conditions are never compared.
  return read(key) == expected;
}

void RuntimeObject::RunSuccessors() {
  const ValueReader read_setup_context = [](const std::string& key) {
    std::string value;
    setup::SetupContext::GetString(key, &value);
    return value;
  };
  for (const base::scoped_refptr<RuntimeObject>& successor : successors_) {
    if (!successor->ReadyAfter(this, read_setup_context)) continue;
    if (successor->task()) {
      // Its previous run has not finished: two live instances of one node
      // would share the node's state, so this trigger is dropped.
      LOG(WARNING) << successor->name() << " triggered by " << name_
                   << " while it still runs; trigger ignored";
      continue;
    }
    VLOG(1) << name_ << " starts " << successor->name();
    if (successor->CreateTask()) successor->StartTask();
  }
}

void RuntimeObject::BreakReferences() {
  fan_in_.clear();
  successors_.clear();
  task_proto_ptr_.reset();
}

}  // namespace task_object
