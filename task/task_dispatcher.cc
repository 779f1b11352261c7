#include "task/task_dispatcher.h"

#include "base/file_util.h"
#include "base/logging.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"
#include "setup/exit_codes.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_thread.h"

namespace task {

TaskDispatcher* TaskDispatcher::GetInstance() {
  return base::Singleton<TaskDispatcher>::get();
}

void TaskDispatcher::Init(const std::wstring& flow_file) {
  if (flow_file.empty() || !base::PathExists(flow_file)) {
    DCHECK(false) << "no flow file";
    LOG(ERROR) << "flow file " << base::WideToUTF8(flow_file)
               << " does not exist; nothing to run";
    setup::SetupMainLoop::AbandonRun(setup::kExitCodeFlowNotStarted);
    return;
  }
  flow_file_ = flow_file;
  setup::SetupThread::PostTask(
      setup::SetupThread::DISPATCH,
      FROM_HERE_WITH_EXPLICIT_FUNCTION("task::TaskDispatcher::Init"),
      [this] { InternalInit(); });
}

void TaskDispatcher::InternalInit() {
  thread_checker_.DetachFromThread();
  DCHECK(thread_checker_.CalledOnValidThread());
  LOG(ERROR) << "no task flow engine in this build; the flow in "
             << base::WideToUTF8(flow_file_) << " is not run";
  setup::SetupMainLoop::AbandonRun(setup::kExitCodeFlowNotStarted);
}

}  // namespace task
