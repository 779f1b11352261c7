#include "task/task_context.h"

#include "base/fnv1_hash.h"
#include "base/logging.h"
#include "task/task_base.h"

namespace task_object {

TaskContext::~TaskContext() {
  // The flow has ended; tasks still running (a page that never closed, a
  // step still working on its own thread) are abandoned, not waited for.
  // Their instances stay alive so their threads never touch freed memory,
  // and the process exit ends them. Finished ones are destroyed here.
  for (auto& [hash, object] : runtime_objects_) {
    std::unique_ptr<task::TaskBase> task = object->ReleaseTask();
    if (task && task->IsRunning()) {
      LOG(WARNING) << object->name() << " still runs at the end; abandoned";
      (void)task.release();
    }
  }
  // Successor lists and fan-in sets form cycles; break them so every node
  // is freed with the tables.
  for (auto& [hash, object] : runtime_objects_) object->BreakReferences();
  start_object_.reset();
  runtime_objects_.clear();
  prototypes_.clear();
}

RuntimeObject* TaskContext::FindRuntimeObject(const std::string& name) const {
  const auto it = runtime_objects_.find(base::Fnv1Hash32(name));
  return it == runtime_objects_.end() ? nullptr : it->second.get();
}

void TaskContext::RegisterRuntimeObject(base::scoped_refptr<RuntimeObject> object) {
  runtime_objects_.try_emplace(base::Fnv1Hash32(object->name()), std::move(object));
}

TaskPrototype* TaskContext::FindPrototype(const std::string& name) const {
  const auto it = prototypes_.find(base::Fnv1Hash32(name));
  return it == prototypes_.end() ? nullptr : it->second.get();
}

void TaskContext::RegisterPrototype(base::scoped_refptr<TaskPrototype> prototype) {
  prototypes_.try_emplace(base::Fnv1Hash32(prototype->task_name()),
                          std::move(prototype));
}

bool TaskContext::AllDefined() const {
  for (const auto& [hash, object] : runtime_objects_) {
    if (!object->defined()) return false;
  }
  return true;
}

}  // namespace task_object
