/*
 * Builds PostTaskAndReply from PostTask: a closure runs the task on this runner, then posts the
 * reply to the caller's loop runner.
 */
#include "base/task_runner.h"

#include <utility>

#include "base/logging.h"
#include "base/message_loop.h"

namespace base {

bool SingleThreadTaskRunner::PostTaskAndReply(const Location& from_here,
                                              OnceClosure task,
                                              OnceClosure reply) {
  MessageLoop* origin_loop = MessageLoop::current();
  CHECK(origin_loop) << "PostTaskAndReply needs a message loop for the reply";
  scoped_refptr<SingleThreadTaskRunner> origin = origin_loop->task_runner();
  return PostTask(from_here, [from_here, origin = std::move(origin),
                              task = std::move(task),
                              reply = std::move(reply)]() mutable {
    std::move(task)();
    // Destroys the task's captured state on the target thread before the reply can start.
    task = nullptr;
    origin->PostTask(from_here, std::move(reply));
  });
}

}  // namespace base
