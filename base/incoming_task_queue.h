#ifndef BASE_INCOMING_TASK_QUEUE_H_
#define BASE_INCOMING_TASK_QUEUE_H_

#include <mutex>
#include <queue>

#include "base/pending_task.h"
#include "base/platform_thread.h"
#include "base/ref_counted.h"

namespace base {

class MessageLoop;
class MessagePump;

// The thread-safe front door of a MessageLoop. It outlives the loop (the
// loop's task runners hold it), so a post after the loop died fails cleanly
// instead of touching freed memory.
class IncomingTaskQueue : public RefCountedThreadSafe<IncomingTaskQueue> {
 public:
  IncomingTaskQueue(MessageLoop* loop, MessagePump* pump);

  bool AddToIncomingQueue(const Location& from_here, OnceClosure task,
                          TimeDelta delay, bool nestable);
  // Moves everything posted so far into |work_queue|.
  void ReloadWorkQueue(std::queue<PendingTask>* work_queue);
  // After this every post fails.
  void WillDestroyCurrentMessageLoop();
  bool RunsTasksOnCurrentThread() const;

 private:
  friend class RefCountedThreadSafe<IncomingTaskQueue>;
  ~IncomingTaskQueue() = default;

  mutable std::mutex lock_;
  MessageLoop* loop_;
  MessagePump* pump_;
  const PlatformThreadId thread_id_;
  std::queue<PendingTask> incoming_;
  int next_sequence_num_ = 0;
};

}  // namespace base

#endif  // BASE_INCOMING_TASK_QUEUE_H_
