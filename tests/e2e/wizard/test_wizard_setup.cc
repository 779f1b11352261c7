/*
 * Stores fixed values that the pages read in place of what the system checks would produce: a
 * setup size, which shortcut boxes start checked, and an earlier install path.
 */
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/e2e/wizard/test_helpers.h"

namespace wizard_test {

// What the system checks leave for the pages.
class TestWizardSetup : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    setup::SetupContext::SetInt(setup::kSetupSizeKey, 52428800);
    setup::SetupContext::SetInt(setup::kShortcutDesktopKey, 1);
    setup::SetupContext::SetInt(setup::kShortcutQuickLaunchKey, 0);
    // A previous path that is already set lets the tests see how the pages offer it.
    setup::SetupContext::SetWString(setup::kPreviousInstallPathKey, L"C:\\Program Files\\Orvane\\Vela");
  }
};

}  // namespace wizard_test

REGISTER_TASK_CLASS(wizard_test::TestWizardSetup, "TestWizardSetup")
