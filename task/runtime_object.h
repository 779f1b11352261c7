#ifndef TASK_RUNTIME_OBJECT_H_
#define TASK_RUNTIME_OBJECT_H_

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/ref_counted.h"
#include "task/task_prototype.h"

namespace task {
class TaskBase;
}

namespace task_object {

// A node of the flow graph: which class does its step, on which thread,
// what must have finished before it, when it may run and what follows it.
//
// Threading: the loader fills a node on the Dispatch thread, and every
// later change (fan-in flags, the live task) happens there too. Task
// bodies on other threads only read the node's name and parameters, which
// no longer change once the flow runs.
class RuntimeObject : public base::RefCountedThreadSafe<RuntimeObject> {
 public:
  // Where the node's task runs: a setup thread, or a private thread of its
  // own for each run.
  enum Thread { kUI = 0, kFile = 1, kDispatch = 2, kNoFixedThread = 3 };

  // Reads a setup value for the condition test; absent keys read as "".
  using ValueReader = std::function<std::string(const std::string& key)>;

  explicit RuntimeObject(std::string name);

  const std::string& name() const { return name_; }
  int thread() const { return thread_; }
  bool defined() const { return defined_; }
  const TaskPrototype* prototype() const { return task_proto_ptr_.get(); }

  // The first "In" parameter, or "" without one: the setup-context key a
  // task reads its window handle or setting from.
  std::string GetParam() const;

  // Makes a new task instance of the node's class; false (and no task)
  // when the class is not registered.
  bool CreateTask();
  // Hands the node to its task, which runs on the node's thread; returns
  // at once.
  void StartTask();
  // The live task of the current run, or null between runs.
  task::TaskBase* task() const { return task_.get(); }
  // Takes the finished task out of the node, so the node can start again
  // (even from its own completion) while the old instance is still alive.
  std::unique_ptr<task::TaskBase> ReleaseTask();

  // The successor rule, for one successor S (this) when |finished| has
  // finished: records |finished| in S's fan-in set if it is a member, then
  // S may start if every member has finished at least once and the first
  // condition (key=value) matches the value |read| gives for the key.
  bool ReadyAfter(RuntimeObject* finished, const ValueReader& read);

  // Starts every successor that passes ReadyAfter, in document order,
  // reading conditions from the setup context. A successor whose previous
  // run has not finished yet keeps running and the trigger is dropped.
  void RunSuccessors();

  // Read access for tools and tests.
  const std::vector<base::scoped_refptr<RuntimeObject>>& successors() const {
    return successors_;
  }
  const std::map<RuntimeObject*, bool>& fan_in() const { return fan_in_; }
  const std::vector<std::pair<std::string, std::string>>& conditions() const {
    return conditions_;
  }
  const std::vector<std::string>& in_params() const { return in_params_; }
  const std::vector<std::string>& out_params() const { return out_params_; }

  // Set only by the loader.
  void set_thread(int thread) { thread_ = thread; }
  void set_prototype(base::scoped_refptr<TaskPrototype> prototype) {
    task_proto_ptr_ = std::move(prototype);
  }
  void set_defined() { defined_ = true; }
  void AddFanIn(RuntimeObject* predecessor) { fan_in_[predecessor] = false; }
  void AddCondition(std::string key, std::string value) {
    conditions_.emplace_back(std::move(key), std::move(value));
  }
  void AddInParam(std::string param) { in_params_.push_back(std::move(param)); }
  void AddSuccessor(base::scoped_refptr<RuntimeObject> successor) {
    successors_.push_back(std::move(successor));
  }
  void AddOutParam(std::string param) { out_params_.push_back(std::move(param)); }

  // Drops every reference to other nodes and to the prototype; the task
  // context does this before it lets go of the nodes, because successor
  // lists form cycles.
  void BreakReferences();

 private:
  friend class base::RefCountedThreadSafe<RuntimeObject>;
  ~RuntimeObject();

  const std::string name_;
  int thread_ = kNoFixedThread;
  base::scoped_refptr<TaskPrototype> task_proto_ptr_;
  std::unique_ptr<task::TaskBase> task_;
  // Predecessors are owned by the task context; the flags say which of them
  // have finished at least once. Flags are never cleared.
  std::map<RuntimeObject*, bool> fan_in_;
  std::vector<base::scoped_refptr<RuntimeObject>> successors_;
  std::vector<std::pair<std::string, std::string>> conditions_;
  std::vector<std::string> in_params_;
  std::vector<std::string> out_params_;  // Kept, never read.
  bool defined_ = false;
};

}  // namespace task_object

#endif  // TASK_RUNTIME_OBJECT_H_
