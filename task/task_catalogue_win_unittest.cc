// The Windows build links every task class the setup has: each name of the
// catalogue must make a task, or a flow naming it stops there.

#include <memory>
#include <string>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "task/task_base.h"
#include "task/task_catalogue.h"
#include "task/task_factory.h"

namespace task {
namespace {

TEST(TaskCatalogueTest, EveryCatalogueClassIsRegistered) {
  base::AtExitManager exit_manager;
  std::string missing;
  for (const std::string& name : TaskCatalogue()) {
    if (!TaskFactory::GetInstance()->Create(name)) missing += " " + name;
  }
  EXPECT_EQ("", missing) << "catalogue classes with no registered class";
}

}  // namespace
}  // namespace task
