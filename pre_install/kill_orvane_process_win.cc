#include "pre_install/kill_orvane_process.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/client_process/client_process_win.h"

namespace pre_install {

namespace {

struct Auxiliary {
  const wchar_t* exe_name;
  bool anywhere;  // terminated wherever it runs from
};

// In this order: the client platform process, the crash reporter, the
// external auxiliary process, the protection service and its updater, the
// plug-in host.
constexpr Auxiliary kAuxiliaries[] = {
    {L"VelaPlatform.exe", false},   {L"VelaCrashReport.exe", false},
    {L"VelaExternal.exe", false},   {setup::kProtectionExeName, true},
    {L"LumoProtectUpdate.exe", true}, {L"VelaPluginHost.exe", false},
};

}  // namespace

void KillOrvaneProcess::Run(task_object::RuntimeObject*) {
  std::wstring folder;
  const bool result =
      setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &folder);
  DCHECK(result);
  for (const Auxiliary& auxiliary : kAuxiliaries) {
    for (const client_process::Process& process :
         client_process::ProcessesNamed(auxiliary.exe_name)) {
      if (!auxiliary.anywhere &&
          (folder.empty() || !base::IsPathInside(process.path, folder))) {
        continue;
      }
      if (client_process::TerminateProcessById(process.id)) {
        LOG(INFO) << "terminated " << base::WideToUTF8(process.path) << " ("
                  << process.id << ")";
      }
    }
  }
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::KillOrvaneProcess, "KillOrvaneProcess")
