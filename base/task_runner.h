#ifndef BASE_TASK_RUNNER_H_
#define BASE_TASK_RUNNER_H_

#include "base/callback.h"
#include "base/location.h"
#include "base/ref_counted.h"
#include "base/time.h"

namespace base {

// Something tasks can be posted to, from any thread. Every post returns
// whether the task was accepted; a task that is not accepted is destroyed
// on the posting thread.
class SingleThreadTaskRunner
    : public RefCountedThreadSafe<SingleThreadTaskRunner> {
 public:
  virtual bool PostDelayedTask(const Location& from_here, OnceClosure task,
                               TimeDelta delay) = 0;
  // A non-nestable task never runs inside a nested run of the loop; it
  // waits until control is back at the outermost run.
  virtual bool PostNonNestableDelayedTask(const Location& from_here,
                                          OnceClosure task,
                                          TimeDelta delay) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;

  bool PostTask(const Location& from_here, OnceClosure task) {
    return PostDelayedTask(from_here, std::move(task), TimeDelta());
  }
  bool PostNonNestableTask(const Location& from_here, OnceClosure task) {
    return PostNonNestableDelayedTask(from_here, std::move(task), TimeDelta());
  }

  // Runs |task| on this runner's thread, then |reply| on the thread that
  // called this, which must run a message loop. |task| is destroyed on the
  // target thread right after it ran; |reply| runs and is destroyed on the
  // calling thread. If the calling thread's loop has gone by the time
  // |task| finishes, |reply| is destroyed on the target thread without
  // running. Returns false (and runs neither) if |task| was not accepted.
  bool PostTaskAndReply(const Location& from_here, OnceClosure task,
                        OnceClosure reply);

 protected:
  friend class RefCountedThreadSafe<SingleThreadTaskRunner>;
  SingleThreadTaskRunner() = default;
  virtual ~SingleThreadTaskRunner() = default;
};

}  // namespace base

#endif  // BASE_TASK_RUNNER_H_
