#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "setup/window_property.h"
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/e2e/wizard/test_helpers.h"
#include "ui/skin/skin_util.h"

namespace wizard_test {

// The path check: an absolute path with a drive passes; anything else is
// refused with a message box and the directory page shows again.
class TestCheckPath : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    std::wstring path;
    setup::SetupContext::GetWString(setup::kInstallPathKey, &path);
    const bool valid = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    LOG(INFO) << "test path check: " << base::WideToUTF8(path) << (valid ? " valid" : " invalid");
    if (!valid) {
      ui::SkinMessageBox(L"安装路径无效，请重新选择。", L"[ProductName] 安装向导",
                         setup::WindowFromProperty(setup::kSelectInstallDirDialogHandleKey),
                         MB_OK | MB_ICONWARNING);
      setup::SetupContext::SetString(setup::kChangeStateKey, setup::kStateAgain);
    }
    setup::SetupContext::SetString(setup::kIsValidPathKey, valid ? setup::kTrue : setup::kFalse);
  }
};

}  // namespace wizard_test

REGISTER_TASK_CLASS(wizard_test::TestCheckPath, "TestCheckPath")
