#include "pre_install/check_lumo_running_before_install.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "report/install_result.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "util/client_process/client_process_win.h"

namespace pre_install {

namespace {

constexpr wchar_t kCaption[] = L"[ProductName]正在运行";
constexpr wchar_t kText[] =
    L"检测到[ProductName]正在运行，安装无法继续。\\n\\n"
    L"请关闭[ProductName]并单击「重试」，或者单击「取消」退出安装。";
constexpr wchar_t kPlaceholder[] = L"[ProductName]";
constexpr uint8_t kCancelledCategory = 2;
constexpr uint8_t kRunningBeforeInstallDetail = 11;

void ReplaceAll(std::wstring* text, const std::wstring& from, const std::wstring& to) {
  for (size_t at = text->find(from); at != std::wstring::npos;
       at = text->find(from, at + to.size())) {
    text->replace(at, from.size(), to);
  }
}

// False when the user gave up while |exe_name| still ran.
bool WaitUntilClosed(const wchar_t* exe_name, const wchar_t* fallback_name,
                     const char* log_line) {
  std::wstring path;
  while (client_process::IsMakerProcessRunning(exe_name, &path)) {
    LOG(INFO) << log_line;
    std::wstring name = client_process::VersionString(path, L"ProductName");
    if (name.empty()) name = fallback_name;
    std::wstring caption = kCaption;
    std::wstring text = kText;
    ReplaceAll(&caption, kPlaceholder, name);
    ReplaceAll(&text, kPlaceholder, name);
    ReplaceAll(&text, L"\\n", L"\n");
    if (ui::SkinMessageBox(text, caption, nullptr,
                           MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_SYSTEMMODAL) !=
        IDRETRY) {
      return false;
    }
  }
  return true;
}

}  // namespace

void CheckLumoRunningBeforeInstall::Run(task_object::RuntimeObject*) {
  if (WaitUntilClosed(setup::kSiblingClientExeName, L"Lumo", "lumo is running") &&
      WaitUntilClosed(setup::kClientExeName, L"Vela", "vela is running")) {
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  data_report::InstallResult::GetInstance()->SetResultPair(
      kCancelledCategory, kRunningBeforeInstallDetail);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckLumoRunningBeforeInstall,
                    "CheckLumoRunningBeforeInstall")
