#ifndef TASK_TASK_PROTOTYPE_H_
#define TASK_TASK_PROTOTYPE_H_

#include <string>

#include "base/ref_counted.h"

namespace task_object {

// A "Task" element of the flow document: its name and the class that does
// the work for every runtime object inside it.
class TaskPrototype : public base::RefCountedThreadSafe<TaskPrototype> {
 public:
  TaskPrototype(std::string task_name, std::string class_name)
      : task_name_(std::move(task_name)), class_name_(std::move(class_name)) {}

  const std::string& task_name() const { return task_name_; }
  const std::string& class_name() const { return class_name_; }

 private:
  friend class base::RefCountedThreadSafe<TaskPrototype>;
  ~TaskPrototype() = default;

  const std::string task_name_;
  const std::string class_name_;
};

}  // namespace task_object

#endif  // TASK_TASK_PROTOTYPE_H_
