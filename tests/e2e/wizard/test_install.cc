#include <string>

#include "base/command_line.h"
#include "base/logging.h"
#include "setup/window_property.h"
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/e2e/wizard/test_helpers.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_util.h"

namespace wizard_test {

namespace {

// Half way until the file named by --release exists (at most two minutes;
// no switch, no wait), so that the test sees the bar there however slowly
// it looks, and decides when the page switches.
void HoldHalfWay() {
  const std::wstring release =
      base::CommandLine::ForCurrentProcess()->GetSwitchValue("release");
  for (int i = 0; !release.empty() && i < 2400 &&
                  ::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++i) {
    ::Sleep(50);
  }
}

}  // namespace

// The installation: progress of one stage from the File thread, then the
// completion notice to the progress page. --needrestart makes a runtime
// component ask for a restart first.
class TestInstall : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    HWND page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
    ::Sleep(HoldTime());
    ui::SetProgressTitle(L"正在安装文件...");
    ui::BeginProgressStage(9);
    constexpr uint32_t kTotal = 20;
    for (uint32_t done = 0; done <= kTotal; ++done) {
      ui::ReportProgress(done, kTotal);
      if (done == kTotal / 2) {
        LOG(INFO) << "test install: half way";
        HoldHalfWay();
      }
      ::Sleep(40);
    }
    if (base::CommandLine::ForCurrentProcess()->HasSwitch("needrestart"))
      ::SendMessageW(page, ui::WM_SETUP_RUNTIME_RESULT, 0, static_cast<LPARAM>(0x80070BC2));
    LOG(INFO) << "test install: done";
    ::PostMessageW(page, ui::WM_SETUP_PROGRESS_DONE, 0, 0);
  }
};

}  // namespace wizard_test

REGISTER_TASK_CLASS(wizard_test::TestInstall, "TestInstall")
