/*
 * Writes each page result to the log as "test result: KEY=VALUE" so the end-to-end test can check
 * it: the string keys in one loop, then the two shortcut choices, which are read as integers.
 */
#include "base/logging.h"
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/e2e/wizard/test_helpers.h"

namespace wizard_test {

// Logs what the completed page wrote.
class TestReportChoices : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    for (const char* key : {setup::kNeedRunExeKey, setup::kNeedShowNewFeatureKey, setup::kNeedStartRunExeKey,
                            setup::kInstallPathKey, setup::kNeedRestartKey}) {
      // The preset text is what gets logged whenever GetString leaves the string as it is, so a
      // key the page never wrote still prints a line.
      std::string value = "(unset)";
      setup::SetupContext::GetString(key, &value);
      LOG(INFO) << "test result: " << key << "=" << value;
    }
    // The -1 values play the same part for the integer keys.
    int32_t desktop = -1, quick_launch = -1;
    setup::SetupContext::GetInt(setup::kCreateShortcutDesktopKey, &desktop);
    setup::SetupContext::GetInt(setup::kCreateShortcutQuickLaunchKey, &quick_launch);
    LOG(INFO) << "test result: CreateShortcutDesktop=" << desktop;
    LOG(INFO) << "test result: CreateShortcutQuickLaunch=" << quick_launch;
  }
};

}  // namespace wizard_test

REGISTER_TASK_CLASS(wizard_test::TestReportChoices, "TestReportChoices")
