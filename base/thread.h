#ifndef BASE_THREAD_H_
#define BASE_THREAD_H_

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>

#include "base/message_loop.h"
#include "base/platform_thread.h"
#include "base/task_runner.h"

namespace base {

// A named OS thread that runs a MessageLoop until stopped.
//
// Start() returns once the loop exists, so tasks can be posted right away.
// Stop() asks the loop to quit once it has run what is already queued,
// joins the thread and forgets the loop; tasks posted after that fail.
// Start, Stop and the destructor belong to the owning thread. A subclass
// that overrides Init/CleanUp must call Stop() in its own destructor.
class Thread : PlatformThread::Delegate {
 public:
  struct Options {
    MessageLoop::Type message_loop_type = MessageLoop::Type::kDefault;
    size_t stack_size = 0;  // 0 = the platform's default.
  };

  explicit Thread(std::string name);
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Start();
  bool StartWithOptions(const Options& options);
  void Stop();

  // Test seam: while |refuse| is set, starting a thread whose name it
  // accepts fails as if the system could not create the thread, so tests
  // can reach the paths that handle it. Null restores normal starts.
  using StartRefusal = bool (*)(const std::string& name);
  static void SetStartRefusalForTesting(StartRefusal refuse);

  bool IsRunning() const { return message_loop() != nullptr; }
  // Null before Start() and after Stop().
  MessageLoop* message_loop() const { return message_loop_.load(); }
  scoped_refptr<SingleThreadTaskRunner> task_runner() const;
  PlatformThreadId thread_id() const { return thread_id_.load(); }
  const std::string& thread_name() const { return name_; }

 protected:
  // Run on the new thread before and after its loop runs.
  virtual void Init() {}
  virtual void CleanUp() {}

  // Lets a subclass stand for a loop that already runs on the calling
  // thread (the main thread), without an OS thread of its own.
  void AttachToCurrentLoop(MessageLoop* loop);
  void DetachFromLoop();

 private:
  void ThreadMain() override;

  const std::string name_;
  Options options_;
  PlatformThread::Handle handle_;
  bool started_ = false;
  std::atomic<MessageLoop*> message_loop_{nullptr};
  std::atomic<PlatformThreadId> thread_id_{0};
  scoped_refptr<SingleThreadTaskRunner> task_runner_;

  std::mutex start_lock_;
  std::condition_variable start_event_;
  bool running_ = false;
};

}  // namespace base

#endif  // BASE_THREAD_H_
