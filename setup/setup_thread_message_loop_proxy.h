#ifndef SETUP_SETUP_THREAD_MESSAGE_LOOP_PROXY_H_
#define SETUP_SETUP_THREAD_MESSAGE_LOOP_PROXY_H_

#include "base/task_runner.h"
#include "setup/setup_thread.h"

namespace setup {

// A task runner that knows only an identifier and forwards every post to
// the registry, so holding one never keeps a thread or its loop alive.
class SetupThreadMessageLoopProxy : public base::SingleThreadTaskRunner {
 public:
  explicit SetupThreadMessageLoopProxy(SetupThread::ID identifier)
      : identifier_(identifier) {}

  bool PostDelayedTask(const base::Location& from_here, base::OnceClosure task,
                       base::TimeDelta delay) override;
  bool PostNonNestableDelayedTask(const base::Location& from_here,
                                  base::OnceClosure task,
                                  base::TimeDelta delay) override;
  bool RunsTasksOnCurrentThread() const override;

 private:
  ~SetupThreadMessageLoopProxy() override = default;
  const SetupThread::ID identifier_;
};

}  // namespace setup

#endif  // SETUP_SETUP_THREAD_MESSAGE_LOOP_PROXY_H_
