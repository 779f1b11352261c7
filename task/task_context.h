#ifndef TASK_TASK_CONTEXT_H_
#define TASK_TASK_CONTEXT_H_

#include <cstdint>
#include <map>
#include <string>

#include "base/ref_counted.h"
#include "task/runtime_object.h"
#include "task/task_prototype.h"

namespace task_object {

// The flow graph: every prototype and node by name (by the FNV-1 hash of the
// name), and the node that runs first. Used on the Dispatch thread only.
class TaskContext : public base::RefCountedThreadSafe<TaskContext> {
 public:
  TaskContext() = default;

  RuntimeObject* FindRuntimeObject(const std::string& name) const;
  // Registers |object| under its own name; an existing entry is kept.
  void RegisterRuntimeObject(base::scoped_refptr<RuntimeObject> object);
  TaskPrototype* FindPrototype(const std::string& name) const;
  void RegisterPrototype(base::scoped_refptr<TaskPrototype> prototype);

  // True if every registered node has been defined by its own element.
  bool AllDefined() const;

  RuntimeObject* start_object() const { return start_object_.get(); }
  void set_start_object(base::scoped_refptr<RuntimeObject> start) {
    start_object_ = std::move(start);
  }

  const std::map<uint32_t, base::scoped_refptr<RuntimeObject>>& runtime_objects()
      const {
    return runtime_objects_;
  }

 private:
  friend class base::RefCountedThreadSafe<TaskContext>;
  ~TaskContext();

  std::map<uint32_t, base::scoped_refptr<TaskPrototype>> prototypes_;
  std::map<uint32_t, base::scoped_refptr<RuntimeObject>> runtime_objects_;
  base::scoped_refptr<RuntimeObject> start_object_;
};

}  // namespace task_object

#endif  // TASK_TASK_CONTEXT_H_
