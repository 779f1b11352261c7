#include "uninstaller/close_client_win.h"

#include <windows.h>

#include <cstdint>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "client_shutdown/client_shutdown_win.h"
#include "setup/product_names.h"
#include "util/client_process/client_process_win.h"
#include "util/client_process/process_watcher_win.h"

namespace uninstaller {
namespace {

// As long as the setup gives a client to close before it ends it.
constexpr uint32_t kClientTimeoutMs = 30000;
// A terminated process lets go of its files once it is gone; never wait for
// ever.
constexpr DWORD kTerminationWaitMs = 5000;

// Ends |process| and waits until it is gone, so that its files are free.
void EndProcess(const client_process::Process& process) {
  base::ScopedHandle handle(
      ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process.id));
  if (!handle.IsValid() || !::TerminateProcess(handle.Get(), 0)) {
    LOG(WARNING) << "terminate " << base::WideToUTF8(process.path) << " (" << process.id
                 << ") failed, ErrorID = " << ::GetLastError();
    return;
  }
  ::WaitForSingleObject(handle.Get(), kTerminationWaitMs);
  LOG(INFO) << "terminated " << base::WideToUTF8(process.path) << " (" << process.id << ")";
}

}  // namespace

bool CloseRunningClient(const std::wstring& install_path) {
  using client_shutdown::Purpose;
  if (!client_shutdown::AskToCloseClient(Purpose::kUninstall, kClientTimeoutMs)) return false;
  client_process::WaitForAllWatchers();
  if (!client_shutdown::WaitUntilClosed(setup::kClientExeName, L"Vela", "vela is running",
                                        Purpose::kUninstall)) {
    LOG(INFO) << "the user keeps the client running: nothing removed";
    return false;
  }
  for (const client_process::Process& process :
       client_process::MakerProcessesInside(install_path, ::GetCurrentProcessId())) {
    EndProcess(process);
  }
  return true;
}

}  // namespace uninstaller
