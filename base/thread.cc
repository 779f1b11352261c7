/*
 * Runs a MessageLoop on its own OS thread. StartWithOptions creates the thread and waits on a
 * condition variable until ThreadMain has built the loop, published its runner and run Init. Stop
 * posts a quit task, joins the thread, and clears the loop and the runner. message_loop_ and
 * thread_id_ are atomics that other threads read.
 */
#include "base/thread.h"

#include <utility>

#include "base/logging.h"

namespace base {

namespace {
std::atomic<Thread::StartRefusal> g_start_refusal{nullptr};
}  // namespace

void Thread::SetStartRefusalForTesting(StartRefusal refuse) {
  g_start_refusal = refuse;
}

Thread::Thread(std::string name) : name_(std::move(name)) {}

Thread::~Thread() { Stop(); }

bool Thread::Start() { return StartWithOptions(Options()); }

bool Thread::StartWithOptions(const Options& options) {
  // The message_loop() test also refuses a Thread that stands for an attached loop.
  CHECK(!started_ && !message_loop()) << "thread " << name_ << " started twice";
  options_ = options;
  {
    std::lock_guard<std::mutex> lock(start_lock_);
    // Reset so that a restart after Stop waits for the new thread's signal.
    running_ = false;
  }
  const StartRefusal refuse = g_start_refusal.load();
  if ((refuse && refuse(name_)) ||
      !PlatformThread::Create(options.stack_size, this, &handle_)) {
    LOG(ERROR) << "cannot create thread " << name_;
    return false;
  }
  std::unique_lock<std::mutex> lock(start_lock_);
  // The predicate covers spurious wakeups and a notify sent before this wait.
  start_event_.wait(lock, [this] { return running_; });
  started_ = true;
  return true;
}

void Thread::Stop() {
  if (!started_) return;
  MessageLoop* loop = message_loop();
  if (loop) {
    // Quit is queued behind earlier tasks, so these still run first.
    task_runner_->PostTask(FROM_HERE, [] { MessageLoop::current()->Quit(); });
  }
  PlatformThread::Join(&handle_);
  started_ = false;
  message_loop_ = nullptr;
  task_runner_.reset();
}

scoped_refptr<SingleThreadTaskRunner> Thread::task_runner() const {
  return task_runner_;
}

void Thread::AttachToCurrentLoop(MessageLoop* loop) {
  task_runner_ = loop->task_runner();
  thread_id_ = PlatformThread::CurrentId();
  message_loop_ = loop;
}

void Thread::DetachFromLoop() {
  message_loop_ = nullptr;
  task_runner_.reset();
}

void Thread::ThreadMain() {
  PlatformThread::SetName(name_);
  thread_id_ = PlatformThread::CurrentId();
  {
    MessageLoop loop(options_.message_loop_type);
    loop.set_thread_name(name_);
    task_runner_ = loop.task_runner();
    message_loop_ = &loop;
    Init();
    {
      std::lock_guard<std::mutex> lock(start_lock_);
      running_ = true;
    }
    start_event_.notify_one();
    loop.Run();
    CleanUp();
    // Posts from now on fail: the loop, not the thread, is what accepts them.
    message_loop_ = nullptr;
  }
}

}  // namespace base
