/*
 * Forwards each post to the SetupThread statics by identifier, so whether a post is accepted
 * depends on the registry at posting time, not on when the proxy was made.
 */
#include "setup/setup_thread_message_loop_proxy.h"

#include <utility>

namespace setup {

bool SetupThreadMessageLoopProxy::PostDelayedTask(
    const base::Location& from_here, base::OnceClosure task,
    base::TimeDelta delay) {
  return SetupThread::PostDelayedTask(identifier_, from_here, std::move(task),
                                      delay);
}

bool SetupThreadMessageLoopProxy::PostNonNestableDelayedTask(
    const base::Location& from_here, base::OnceClosure task,
    base::TimeDelta delay) {
  return SetupThread::PostNonNestableDelayedTask(identifier_, from_here,
                                                 std::move(task), delay);
}

// True only on the thread whose thread-local identifier matches this one.
bool SetupThreadMessageLoopProxy::RunsTasksOnCurrentThread() const {
  return SetupThread::CurrentlyOn(identifier_);
}

}  // namespace setup
