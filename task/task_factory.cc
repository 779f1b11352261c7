/*
 * Builds the task-class registry. Each REGISTER_TASK_CLASS adds its record to a pending list
 * during static initialisation. The first GetInstance() then runs the constructor, which copies
 * that list, sorts it by catalogue position and registers every record. Later Register() calls
 * append after these, and Create() scans the entries in order so the first exact name match makes
 * the instance.
 */
#include "task/task_factory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "base/logging.h"
#include "base/singleton.h"
#include "task/task_base.h"
#include "task/task_catalogue.h"

namespace task {

namespace {

// Records collected before main(); the factory takes them on first use.
std::vector<const TaskRegistration*>& PendingRecords() {
  static std::vector<const TaskRegistration*> records;
  return records;
}

// A name missing from the catalogue yields catalogue.size(). It sorts after every listed class and
// trips the DCHECK below.
size_t CataloguePosition(const char* class_name) {
  const std::vector<std::string>& catalogue = TaskCatalogue();
  const auto it = std::find(catalogue.begin(), catalogue.end(), class_name);
  return static_cast<size_t>(it - catalogue.begin());
}

}  // namespace

TaskClassRegistrar::TaskClassRegistrar(const TaskRegistration* record) {
  PendingRecords().push_back(record);
}

TaskFactory* TaskFactory::GetInstance() {
  return base::Singleton<TaskFactory>::get();
}

TaskFactory::TaskFactory() {
  std::vector<const TaskRegistration*> records = PendingRecords();
  // A stable sort keeps link order among records with equal positions, such as two names absent
  // from the catalogue.
  std::stable_sort(records.begin(), records.end(),
                   [](const TaskRegistration* a, const TaskRegistration* b) {
                     return CataloguePosition(a->class_name) <
                            CataloguePosition(b->class_name);
                   });
  for (const TaskRegistration* record : records) {
    DCHECK(CataloguePosition(record->class_name) < TaskCatalogue().size())
        << record->class_name << " is not in the task catalogue";
    Register(record);
  }
}

void TaskFactory::Register(const TaskRegistration* record) {
  if (count_ >= kMaxEntries) return;
  entries_[count_++] = record;
}

std::unique_ptr<TaskBase> TaskFactory::Create(const std::string& class_name) const {
  for (size_t i = 0; i < count_; ++i) {
    if (class_name == entries_[i]->class_name)
      return std::unique_ptr<TaskBase>(entries_[i]->create());
  }
  return nullptr;
}

}  // namespace task
