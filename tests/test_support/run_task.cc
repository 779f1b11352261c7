/*
 * Creates the named task through the task factory, fails the test if no such class exists, and
 * runs it once on the calling thread.
 */
#include "tests/test_support/run_task.h"

#include <memory>

#include "gtest/gtest.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace test {

void RunTask(const std::string& class_name, task_object::RuntimeObject* node) {
  std::unique_ptr<task::TaskBase> task = task::TaskFactory::GetInstance()->Create(class_name);
  ASSERT_TRUE(task) << "no task class named " << class_name;
  task->Run(node);
}

}  // namespace test
