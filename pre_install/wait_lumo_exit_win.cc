/*
 * Registers the WaitLumoExit task, which blocks until client_process::WaitForAllWatchers returns
 * and then logs the wait in milliseconds.
 */
#include "pre_install/wait_lumo_exit.h"

#include <windows.h>

#include "base/logging.h"
#include "task/task_factory.h"
#include "util/client_process/process_watcher_win.h"

namespace install {

void WaitLumoExit::Run(task_object::RuntimeObject*) {
  const DWORD start = ::GetTickCount();
  client_process::WaitForAllWatchers();
  // Unsigned subtraction gives the right span even if the tick count wraps between the two reads.
  LOG(INFO) << "client processes gone after " << ::GetTickCount() - start << " ms";
}

}  // namespace install

REGISTER_TASK_CLASS(install::WaitLumoExit, "WaitLumoExit")
