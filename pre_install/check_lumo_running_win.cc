/*
 * Before the wizard, finds the running client processes split into two generations and the
 * application host. Any of these prompts the user. Continue starts watchers that close the
 * processes and does not wait for them. The old generation is terminated at once. Cancel at any
 * prompt writes ResultCancel. Every path that is not cancelled ends with AskToCloseClient, and
 * only its success writes ResultOK.
 */
#include "pre_install/check_lumo_running.h"

#include <windows.h>

#include <vector>

#include "base/logging.h"
#include "client_shutdown/client_shutdown_win.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "util/client_process/client_process_win.h"
#include "util/client_process/process_watcher_win.h"

namespace pre_install {

namespace {

constexpr wchar_t kAppHostExe[] = L"LumoApp.exe";

constexpr wchar_t kClientRunningText[] =
    L"检测到Lumo正在运行，点击「继续」将退出Lumo并安装Vela新版本，点击「取消」退出安装。";
constexpr wchar_t kAppHostRunningText[] =
    L"检测到有Orvane应用正在运行，点击「继续」将退出Orvane应用并安装Lumo新版本，"
    L"点击「取消」退出安装。";

constexpr int kContinue = 1;
constexpr uint8_t kCancelledCategory = 2;
constexpr uint8_t kClientRunningDetail = 2;

void Cancel() {
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace

CheckLumoRunning::CheckLumoRunning() = default;

// The default constructor keeps the member initialisers: 5000 ms for the host and 30000 ms for the
// client.
CheckLumoRunning::CheckLumoRunning(Timeouts timeouts) : timeouts_(timeouts) {}

void CheckLumoRunning::Run(task_object::RuntimeObject*) {
  std::vector<DWORD> old_clients;
  std::vector<DWORD> clients;
  // Sorts the running client processes by generation. The generation decides whether a process is
  // asked to close or is terminated.
  client_process::SplitClientProcesses(&old_clients, &clients);
  if (!old_clients.empty() || !clients.empty()) {
    LOG(INFO) << "lumo is running: " << clients.size() << " + "
              << old_clients.size() << " of the old generation";
    // The prompt returns kContinue (1) to continue. Any other value cancels, and only this branch
    // records a cancel pair.
    if (ui::SkinContinuePrompt(kClientRunningText) != kContinue) {
      data_report::InstallResult::GetInstance()->SetResultPair(
          kCancelledCategory, kClientRunningDetail);
      return Cancel();
    }
    // While the client runs, the app host is also asked to close with WM_ENDSESSION, under its own
    // shorter time-out.
    client_process::CloseUnderWatchers(client_process::FindMakerProcesses(kAppHostExe),
                                       WM_ENDSESSION, timeouts_.app_host_ms);
    client_process::CloseUnderWatchers(clients, WM_ENDSESSION, timeouts_.client_ms);
    // The old generation does not close on request.
    for (DWORD id : old_clients) client_process::TerminateProcessById(id);
  } else {
    // No client is running. The host alone is asked to quit with WM_QUIT, and its cancel records
    // no pair.
    const std::vector<DWORD> hosts = client_process::FindMakerProcesses(kAppHostExe);
    if (!hosts.empty()) {
      LOG(INFO) << "lumo app is running";
      if (ui::SkinContinuePrompt(kAppHostRunningText) != kContinue) return Cancel();
      client_process::CloseUnderWatchers(hosts, WM_QUIT, timeouts_.app_host_ms);
    }
  }
  // This runs on every path that was not cancelled, including when nothing was found. Its time-out
  // is the client's.
  if (!client_shutdown::AskToCloseClient(client_shutdown::Purpose::kInstall,
                                         timeouts_.client_ms)) {
    return Cancel();
  }
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckLumoRunning, "CheckLumoRunning")
