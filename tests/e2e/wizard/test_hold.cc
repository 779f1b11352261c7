#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/e2e/wizard/test_helpers.h"

namespace wizard_test {

// Keeps the check-system window up long enough to be looked at.
class TestHold : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override { ::Sleep(HoldTime()); }
};

}  // namespace wizard_test

REGISTER_TASK_CLASS(wizard_test::TestHold, "TestHold")
