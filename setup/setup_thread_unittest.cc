#include "setup/setup_thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/message_loop.h"
#include "base/platform_thread.h"
#include "gtest/gtest.h"
#include "setup/setup_main_loop.h"
#include "tests/test_support/wait_until.h"

namespace setup {
namespace {

// The threads exactly as start-up makes them, on the test's main thread.
class SetupThreadTest : public testing::Test {
 protected:
  SetupThreadTest() {
    parameters_.command_line = &command_line_;
    main_loop_.MainMessageLoopStart();
    main_loop_.CreateThreads();
  }

  // Runs the main loop until |task| on |identifier| has run and its reply
  // came back.
  void RunOn(SetupThread::ID identifier, base::OnceClosure task) {
    ASSERT_TRUE(SetupThread::PostTaskAndReply(
        identifier, FROM_HERE, std::move(task),
        [] { base::MessageLoop::current()->Quit(); }));
    base::MessageLoop::current()->Run();
  }

  base::AtExitManager exit_manager_;
  base::CommandLine command_line_{{L"setup.exe"}};
  MainFunctionParams parameters_;
  SetupMainLoop main_loop_{parameters_};
};

TEST_F(SetupThreadTest, ThreadsCarryTheirNamesAndIdentifiers) {
  EXPECT_EQ("Setup_Main", base::PlatformThread::GetName());
  EXPECT_TRUE(SetupThread::CurrentlyOn(SetupThread::UI));
  const SetupThread::ID ids[] = {SetupThread::FILE, SetupThread::DISPATCH};
  const char* const names[] = {"Setup_FileThread", "Setup_DispatchThread"};
  for (int i = 0; i < 2; ++i) {
    std::string name;
    SetupThread::ID seen = SetupThread::UI;
    bool known = false;
    RunOn(ids[i], [&] {
      name = base::PlatformThread::GetName();
      known = SetupThread::GetCurrentThreadIdentifier(&seen);
    });
    EXPECT_EQ(names[i], name);
    EXPECT_TRUE(known);
    EXPECT_EQ(ids[i], seen);
  }
}

// DISPATCH makes the flow's decisions and posts work to FILE, so FILE must
// outlive it: a task still running on DISPATCH when shutdown starts can
// post to FILE until DISPATCH itself has stopped.
TEST_F(SetupThreadTest, ShutdownStopsDispatchBeforeFile) {
  std::atomic<bool> shutdown_started{false};
  std::atomic<int> refused_posts{-1};
  std::mutex lock;
  std::condition_variable running;
  bool dispatch_task_running = false;
  ASSERT_TRUE(SetupThread::PostTask(SetupThread::DISPATCH, FROM_HERE, [&] {
    {
      std::lock_guard<std::mutex> guard(lock);
      dispatch_task_running = true;
    }
    running.notify_one();
    while (!shutdown_started) base::PlatformThread::Sleep(1);
    int refused = 0;
    for (int i = 0; i < 100; ++i) {
      if (!SetupThread::PostTask(SetupThread::FILE, FROM_HERE, [] {})) ++refused;
      base::PlatformThread::Sleep(2);
    }
    refused_posts = refused;
  }));
  {
    std::unique_lock<std::mutex> guard(lock);
    running.wait(guard, [&] { return dispatch_task_running; });
  }
  shutdown_started = true;
  main_loop_.ShutdownThreadsAndCleanUp();
  EXPECT_EQ(0, refused_posts.load()) << "FILE stopped while DISPATCH still ran";
  EXPECT_FALSE(SetupThread::PostTask(SetupThread::DISPATCH, FROM_HERE, [] {}));
  EXPECT_FALSE(SetupThread::PostTask(SetupThread::FILE, FROM_HERE, [] {}));
}

TEST_F(SetupThreadTest, TasksToOneThreadRunInPostingOrder) {
  std::vector<int> order;
  for (int i = 0; i < 20; ++i)
    SetupThread::PostTask(SetupThread::FILE, FROM_HERE, [&order, i] { order.push_back(i); });
  RunOn(SetupThread::FILE, [] {});
  ASSERT_EQ(20u, order.size());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(i, order[i]);
}

TEST_F(SetupThreadTest, ProxyKnowsItsThread) {
  base::scoped_refptr<base::SingleThreadTaskRunner> proxy =
      SetupThread::GetMessageLoopProxyForThread(SetupThread::DISPATCH);
  EXPECT_FALSE(proxy->RunsTasksOnCurrentThread());
  bool on_dispatch = false;
  RunOn(SetupThread::DISPATCH,
        [&] { on_dispatch = proxy->RunsTasksOnCurrentThread(); });
  EXPECT_TRUE(on_dispatch);
}

TEST_F(SetupThreadTest, PostsAfterShutdownAreDroppedAndReportFalse) {
  main_loop_.ShutdownThreadsAndCleanUp();
  bool ran = false;
  EXPECT_FALSE(SetupThread::PostTask(SetupThread::DISPATCH, FROM_HERE,
                                     [&ran] { ran = true; }));
  EXPECT_FALSE(SetupThread::PostTask(SetupThread::FILE, FROM_HERE,
                                     [&ran] { ran = true; }));
  EXPECT_FALSE(SetupThread::GetMessageLoopProxyForThread(SetupThread::DISPATCH)
                   ->PostTask(FROM_HERE, [&ran] { ran = true; }));
  EXPECT_TRUE(SetupThread::PostTask(SetupThread::UI, FROM_HERE, [&ran] {
    ran = true;
    base::MessageLoop::current()->Quit();
  }));
  base::MessageLoop::current()->Run();
  EXPECT_TRUE(ran);
}

// Holds the registry lock on a thread of its own until released.
class RegistryLockHolder {
 public:
  RegistryLockHolder()
      : thread_([this] {
          SetupThread::ScopedRegistryLockForTesting lock;
          std::unique_lock<std::mutex> guard(mutex_);
          held_ = true;
          changed_.notify_all();
          changed_.wait(guard, [this] { return release_; });
        }) {
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return held_; });
  }
  ~RegistryLockHolder() { Release(); }
  void Release() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      release_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool release_ = false;
  std::thread thread_;
};

// Posts from |from| to |to| on a helper task and reports whether the post
// got through while another thread held the registry lock.
bool PostCompletesWhileLockIsHeld(SetupThread::ID from, SetupThread::ID to) {
  std::atomic<bool> posted{false};
  RegistryLockHolder holder;
  SetupThread::PostTask(from, FROM_HERE, [&posted, to] {
    SetupThread::PostTask(to, FROM_HERE, [] {});
    posted = true;
  });
  // Long enough for an unblocked post to finish many times over; a blocked
  // one cannot finish however long we wait.
  test::WaitUntil([&posted] { return posted.load(); }, 500, 10);
  const bool completed_under_lock = posted;
  holder.Release();
  while (!posted) base::PlatformThread::Sleep(1);
  return completed_under_lock;
}

TEST_F(SetupThreadTest, PostsFromTheMainThreadSkipTheRegistryLock) {
  RegistryLockHolder holder;
  // Would never return if it waited for the lock.
  EXPECT_TRUE(SetupThread::PostTask(SetupThread::DISPATCH, FROM_HERE, [] {}));
  EXPECT_TRUE(SetupThread::PostTask(SetupThread::FILE, FROM_HERE, [] {}));
}

TEST_F(SetupThreadTest, PostsToAShorterLivedOrSameThreadAreNotLocked) {
  EXPECT_TRUE(PostCompletesWhileLockIsHeld(SetupThread::DISPATCH,
                                           SetupThread::DISPATCH));
}

TEST_F(SetupThreadTest, PostsThatCouldRaceAThreadShutdownTakeTheLock) {
  EXPECT_FALSE(
      PostCompletesWhileLockIsHeld(SetupThread::DISPATCH, SetupThread::UI));
  EXPECT_FALSE(
      PostCompletesWhileLockIsHeld(SetupThread::DISPATCH, SetupThread::FILE));
  // DISPATCH is stopped while FILE still runs, so FILE must lock too.
  EXPECT_FALSE(
      PostCompletesWhileLockIsHeld(SetupThread::FILE, SetupThread::DISPATCH));
}

}  // namespace
}  // namespace setup
