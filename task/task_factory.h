#ifndef TASK_TASK_FACTORY_H_
#define TASK_TASK_FACTORY_H_

#include <cstddef>
#include <memory>
#include <string>

namespace base {
template <class T>
class Singleton;
}

namespace task {

class TaskBase;

// One registered task class: how to make an instance, and the exact name
// flow documents use for it.
struct TaskRegistration {
  TaskBase* (*create)();  // Null when memory is exhausted.
  const char* class_name;
};

// The registry that turns a class name from a flow document into a new
// task instance: a fixed table of 96 entries, filled in the order of the
// task catalogue (TaskCatalogue()) whatever order the class files were
// linked in. Lookup is exact and case-sensitive, first match wins.
class TaskFactory {
 public:
  static constexpr size_t kMaxEntries = 96;

  static TaskFactory* GetInstance();

  // Appends |record| if the table has room; a record beyond the 96th is
  // ignored.
  void Register(const TaskRegistration* record);
  // A new instance of |class_name|, or null for an unknown class.
  std::unique_ptr<TaskBase> Create(const std::string& class_name) const;

  size_t count() const { return count_; }
  const TaskRegistration* entry(size_t index) const { return entries_[index]; }

 private:
  friend class base::Singleton<TaskFactory>;
  // Registers every class file's record, in catalogue order.
  TaskFactory();

  const TaskRegistration* entries_[kMaxEntries] = {};
  size_t count_ = 0;
};

// Collects the record of one task class during static initialisation; see
// REGISTER_TASK_CLASS.
class TaskClassRegistrar {
 public:
  explicit TaskClassRegistrar(const TaskRegistration* record);
};

template <class T>
TaskBase* CreateTaskInstance() {
  return new (std::nothrow) T();
}

}  // namespace task

// Put once in the source file of each task class, outside any namespace:
//   REGISTER_TASK_CLASS(pre_install::CheckPath, "CheckPath")
#define REGISTER_TASK_CLASS(Type, name)                                   \
  namespace {                                                             \
  const ::task::TaskRegistration kTaskRegistration{                       \
      &::task::CreateTaskInstance<Type>, name};                           \
  const ::task::TaskClassRegistrar kTaskClassRegistrar(&kTaskRegistration); \
  }

#endif  // TASK_TASK_FACTORY_H_
