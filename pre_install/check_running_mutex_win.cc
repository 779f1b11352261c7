#include "pre_install/check_running_mutex.h"

#include <windows.h>

#include "base/logging.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace pre_install {

namespace {

constexpr wchar_t kSetupRunningText[] = L"OrvaneVela安装程序已经在运行。";
constexpr wchar_t kSiblingSetupRunningText[] =
    L"您正在安装Lumo，请先完成或终止Lumo的安装，再安装Vela。";

// Creates the named mutex, initially owned, into |*handle|; true when it
// existed before. A mutex of another user's session that this user may not
// open exists as well.
bool CreateExisting(const wchar_t* name, HANDLE* handle) {
  *handle = ::CreateMutexW(nullptr, TRUE, name);
  const DWORD error = ::GetLastError();
  if (!*handle && error != ERROR_ACCESS_DENIED) {
    LOG(ERROR) << "CreateMutex failed, ErrorID = " << error;
  }
  return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

void Refuse(const wchar_t* text) {
  setup::SetupContext::SetString(setup::kSetupAlreadyRunningKey, setup::kTrue);
  ui::SkinMessageBox(text, ui::kSetupCaption, nullptr, MB_OK | MB_ICONEXCLAMATION);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace

void CheckRunningMutex::Run(task_object::RuntimeObject*) {
  // Both handles that find their mutex taken stay open, like the setup's
  // own lock: the process ends soon after, and the system closes them.
  HANDLE setup_mutex = nullptr;
  if (CreateExisting(setup::kSetupMutex, &setup_mutex)) {
    LOG(INFO) << "another setup is running";
    Refuse(kSetupRunningText);
    return;
  }
  HANDLE sibling_mutex = nullptr;
  if (CreateExisting(setup::kSiblingSetupMutex, &sibling_mutex)) {
    LOG(INFO) << "the sibling client's setup is running";
    Refuse(kSiblingSetupRunningText);
    return;
  }
  if (sibling_mutex) ::CloseHandle(sibling_mutex);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckRunningMutex, "CheckRunningMutex")
