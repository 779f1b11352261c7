// The restart task for real, for the restart test's throwaway Wine prefix
// only:
//   reboot_probe await-client   waits up to a minute for the sample client's
//                               window; exit code 0 once it is there
//   reboot_probe restart        runs the ExecuteReboot task as the flow does;
//                               its log lines (the call's outcome) go to
//                               standard error; exit code 0 when it returned
// This program has no window of its own, so the session's end leaves it
// running to report.

#include <windows.h>

#include <memory>
#include <string>

#include "base/at_exit.h"
#include "sample_product/client_window.h"
#include "task/task_base.h"
#include "task/task_factory.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"await-client") {
    for (int i = 0; i < 3000; ++i) {
      if (::FindWindowW(sample::kClientWindowClass, nullptr)) return 0;
      ::Sleep(20);
    }
    return 1;
  }
  if (mode != L"restart") return 2;
  base::AtExitManager exit_manager;
  std::unique_ptr<task::TaskBase> task =
      task::TaskFactory::GetInstance()->Create("ExecuteReboot");
  if (!task) return 3;
  task->Run(nullptr);
  return 0;
}
