/*
 * Tests Thread's start and stop life cycle, task posting, the Init and CleanUp hooks and reply
 * routing, then ThreadChecker binding across two threads. Each test posts work to a worker and
 * reads the results only after Stop() returns. The expectations rely on Stop() running every
 * queued task first, which is why plain locals that the tasks write can be read without more
 * synchronization.
 */
#include "base/thread.h"

#include <atomic>
#include <string>

#include "base/platform_thread.h"
#include "base/thread_checker.h"
#include "gtest/gtest.h"

namespace base {
namespace {

TEST(ThreadTest, RunsPostedTasksOnANamedThread) {
  Thread thread("Worker_Thread");
  ASSERT_TRUE(thread.Start());
  ASSERT_TRUE(thread.IsRunning());
  std::string seen_name;
  PlatformThreadId seen_id = 0;
  std::atomic<bool> done{false};
  thread.task_runner()->PostTask(FROM_HERE, [&] {
    seen_name = PlatformThread::GetName();
    seen_id = PlatformThread::CurrentId();
    // Checks that the message loop of the running thread carries the name given to the Thread
    // constructor.
    EXPECT_EQ("Worker_Thread", MessageLoop::current()->thread_name());
    done = true;
  });
  // Stop() returns only after the posted task has run, so done, seen_name and seen_id are final
  // here.
  thread.Stop();
  EXPECT_TRUE(done);
  EXPECT_EQ("Worker_Thread", seen_name);
  // The task must have run on a thread other than the test's own, and thread_id() must report that
  // same thread.
  EXPECT_NE(PlatformThread::CurrentId(), seen_id);
  EXPECT_EQ(seen_id, thread.thread_id());
}

TEST(ThreadTest, StopRunsQueuedWorkThenRefusesPosts) {
  Thread thread("Stopping");
  ASSERT_TRUE(thread.Start());
  // The runner is held by reference count, so it stays usable after Stop() for the refused post
  // below.
  base::scoped_refptr<SingleThreadTaskRunner> runner = thread.task_runner();
  int ran = 0;
  for (int i = 0; i < 50; ++i) runner->PostTask(FROM_HERE, [&ran] { ++ran; });
  thread.Stop();
  EXPECT_EQ(50, ran);
  EXPECT_FALSE(thread.IsRunning());
  // After Stop() a post returns false and its task never runs, so ran stays at 50.
  EXPECT_FALSE(runner->PostTask(FROM_HERE, [&ran] { ++ran; }));
  EXPECT_EQ(50, ran);
}

class InitCleanUpThread : public Thread {
 public:
  InitCleanUpThread() : Thread("Hooks") {}
  // Stopping here makes CleanUp() run while the overriding members still exist.
  ~InitCleanUpThread() override { Stop(); }
  std::string init_name, cleanup_name;

 protected:
  void Init() override { init_name = PlatformThread::GetName(); }
  void CleanUp() override { cleanup_name = PlatformThread::GetName(); }
};

TEST(ThreadTest, InitAndCleanUpRunOnTheThread) {
  InitCleanUpThread thread;
  ASSERT_TRUE(thread.Start());
  EXPECT_EQ("Hooks", thread.init_name);  // Start() waited for Init().
  thread.Stop();
  EXPECT_EQ("Hooks", thread.cleanup_name);
}

TEST(ThreadTest, PostTaskAndReplyComesBackToTheCallingThread) {
  // The test thread needs its own loop for the reply to be posted back to; Run() blocks until the
  // reply calls Quit().
  MessageLoop loop;
  Thread worker("Reply_Worker");
  ASSERT_TRUE(worker.Start());
  PlatformThreadId task_thread = 0, reply_thread = 0;
  ASSERT_TRUE(worker.task_runner()->PostTaskAndReply(
      FROM_HERE, [&] { task_thread = PlatformThread::CurrentId(); },
      [&] {
        reply_thread = PlatformThread::CurrentId();
        loop.Quit();
      }));
  loop.Run();
  EXPECT_EQ(worker.thread_id(), task_thread);
  // The reply ran on the thread that called PostTaskAndReply, not on the worker.
  EXPECT_EQ(PlatformThread::CurrentId(), reply_thread);
}

TEST(ThreadCheckerTest, BindsToTheFirstCallerUntilDetached) {
  ThreadChecker checker;
  // This first call binds the checker to the test thread.
  EXPECT_TRUE(checker.CalledOnValidThread());
  Thread other("Checker_Other");
  ASSERT_TRUE(other.Start());
  std::atomic<int> results{0};
  other.task_runner()->PostTask(FROM_HERE, [&] {
    results = checker.CalledOnValidThread() ? 1 : 2;
  });
  other.Stop();
  // The other thread is refused while the test thread is bound.
  EXPECT_EQ(2, results);
  // Detaching clears the owner so the next caller, the restarted thread, becomes the owner.
  checker.DetachFromThread();
  ASSERT_TRUE(other.Start());
  other.task_runner()->PostTask(FROM_HERE, [&] {
    results = checker.CalledOnValidThread() ? 1 : 2;
  });
  other.Stop();
  EXPECT_EQ(1, results);
  // The owner is now the other thread, so the test thread is refused.
  EXPECT_FALSE(checker.CalledOnValidThread());
}

}  // namespace
}  // namespace base
