/*
 * Exercises MessageLoop through its public API under both loop types: the order of immediate and
 * delayed tasks, the three ways to quit, nested runs and the deferral of non-nestable tasks,
 * posting from another thread, and what happens once the loop is destroyed. Most tests record task
 * names into order_ through Record() and compare the final sequence. The fixture owns the loop
 * through a unique_ptr, so a test can destroy the loop partway through.
 */
#include "base/message_loop.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/platform_thread.h"
#include "gtest/gtest.h"

namespace base {
namespace {

// Every behaviour holds for both loop types; on Windows the UI type is the
// native message pump.
class MessageLoopTest : public testing::TestWithParam<MessageLoop::Type> {
 protected:
  // Declared before loop_ because members are initialized in declaration order, and the reference
  // below must bind to a loop that already exists.
  std::unique_ptr<MessageLoop> owned_loop_ =
      std::make_unique<MessageLoop>(GetParam());
  // Dangles after owned_loop_.reset(), so a test that resets the loop must not use loop_
  // afterwards.
  MessageLoop& loop_ = *owned_loop_;
  std::vector<std::string> order_;

  // The closure captures this, so it must run while the fixture is still alive.
  OnceClosure Record(std::string what) {
    return [this, what] { order_.push_back(what); };
  }
};

TEST_P(MessageLoopTest, RunsTasksInPostingOrderUntilQuit) {
  loop_.PostTask(FROM_HERE, Record("a"));
  loop_.PostTask(FROM_HERE, [this] {
    order_.push_back("b");
    loop_.PostTask(FROM_HERE, Record("d"));
    loop_.Quit();  // Quits once idle: "c" and "d" still run.
  });
  loop_.PostTask(FROM_HERE, Record("c"));
  loop_.Run();
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), order_);
}

// Tasks due at the same time (early1, early2) keep their posting order, and the immediate task
// runs before any delayed one. The quit is due at 80 ms, so Run cannot return sooner.
TEST_P(MessageLoopTest, DelayedTasksRunByDueTimeThenPostingOrder) {
  loop_.PostDelayedTask(FROM_HERE, Record("late"), MillisecondsToDelta(60));
  loop_.PostDelayedTask(FROM_HERE, Record("early1"), MillisecondsToDelta(20));
  loop_.PostDelayedTask(FROM_HERE, Record("early2"), MillisecondsToDelta(20));
  loop_.PostTask(FROM_HERE, Record("now"));
  loop_.PostDelayedTask(FROM_HERE, [this] { loop_.Quit(); },
                        MillisecondsToDelta(80));
  const TimeTicks start = NowTicks();
  loop_.Run();
  EXPECT_GE(NowTicks() - start, MillisecondsToDelta(80));
  EXPECT_EQ((std::vector<std::string>{"now", "early1", "early2", "late"}),
            order_);
}

// QuitNow returns right after the quitting task, so "later" stays queued until the RunUntilIdle
// below drains it.
TEST_P(MessageLoopTest, QuitNowLeavesQueuedTasks) {
  loop_.PostTask(FROM_HERE, [this] { loop_.QuitNow(); });
  loop_.PostTask(FROM_HERE, Record("later"));
  loop_.Run();
  EXPECT_TRUE(order_.empty());
  loop_.RunUntilIdle();
  EXPECT_EQ(std::vector<std::string>{"later"}, order_);
}

// Nestable tasks start out disallowed inside a task, so the inner Run runs nothing until
// SetNestableTasksAllowed(true). Setting it back to false afterwards restores that state for the
// rest of the outer task.
TEST_P(MessageLoopTest, NestedRunRunsTasksOnlyWhenAllowed) {
  loop_.PostTask(FROM_HERE, [this] {
    EXPECT_FALSE(loop_.NestableTasksAllowed());
    loop_.PostTask(FROM_HERE, Record("nested"));
    loop_.PostTask(FROM_HERE, [this] {
      EXPECT_TRUE(loop_.IsNested());
      loop_.Quit();
    });
    loop_.SetNestableTasksAllowed(true);
    loop_.Run();
    loop_.SetNestableTasksAllowed(false);
    order_.push_back("after nested");
    loop_.Quit();
  });
  loop_.Run();
  EXPECT_EQ((std::vector<std::string>{"nested", "after nested"}), order_);
  // Both runs have returned, so the depth is back to zero.
  EXPECT_EQ(0, loop_.run_depth());
}

// Trace: the nested run executes "nestable" and the quit task but defers "non-nestable". After the
// nested Run returns, the outer task asks to quit, yet the outer run still executes the deferred
// task before it counts as idle.
TEST_P(MessageLoopTest, NonNestableTaskWaitsForTheOutermostRun) {
  loop_.PostTask(FROM_HERE, [this] {
    loop_.PostNonNestableTask(FROM_HERE, Record("non-nestable"));
    loop_.PostTask(FROM_HERE, Record("nestable"));
    loop_.PostTask(FROM_HERE, [this] { loop_.Quit(); });
    loop_.SetNestableTasksAllowed(true);
    loop_.Run();
    loop_.SetNestableTasksAllowed(false);
    order_.push_back("nested run over");
    loop_.Quit();  // The deferred task still runs before the loop is idle.
  });
  loop_.Run();
  EXPECT_EQ((std::vector<std::string>{"nestable", "nested run over",
                                      "non-nestable"}),
            order_);
}

// QuitAll must reach the outer Run too, because nothing else here ever quits it.
TEST_P(MessageLoopTest, QuitAllEndsNestedAndOuterRuns) {
  loop_.PostTask(FROM_HERE, [this] {
    loop_.PostTask(FROM_HERE, [this] { loop_.QuitAll(); });
    loop_.SetNestableTasksAllowed(true);
    loop_.Run();
    loop_.SetNestableTasksAllowed(false);
    order_.push_back("nested run over");
  });
  loop_.Run();  // Returns only because QuitAll reached this level too.
  EXPECT_EQ(std::vector<std::string>{"nested run over"}, order_);
  // A later run is unaffected.
  loop_.PostTask(FROM_HERE, Record("next"));
  loop_.RunUntilIdle();
  // Two entries, the nested-run marker and "next", show that QuitAll did not carry over to a later
  // run.
  EXPECT_EQ(2u, order_.size());
}

// The poster sleeps first so the loop is likely already waiting, which means the cross-thread post
// itself has to wake the pump.
TEST_P(MessageLoopTest, PostsFromOtherThreadsWakeTheLoop) {
  // The runner is captured by value, so the thread holds its own reference to it.
  std::thread poster([runner = loop_.task_runner(), this] {
    PlatformThread::Sleep(20);
    runner->PostTask(FROM_HERE, [this] {
      order_.push_back("from thread");
      loop_.Quit();
    });
  });
  loop_.Run();
  poster.join();
  EXPECT_EQ(std::vector<std::string>{"from thread"}, order_);
}

// After the loop is destroyed, current() is null and the runner kept from before refuses posts and
// no longer reports the current thread.
TEST_P(MessageLoopTest, PostsFailOnceTheLoopIsGone) {
  ASSERT_EQ(&loop_, MessageLoop::current());
  base::scoped_refptr<SingleThreadTaskRunner> runner = loop_.task_runner();
  EXPECT_TRUE(runner->RunsTasksOnCurrentThread());
  owned_loop_.reset();
  EXPECT_EQ(nullptr, MessageLoop::current());
  bool ran = false;
  EXPECT_FALSE(runner->PostTask(FROM_HERE, [&ran] { ran = true; }));
  EXPECT_FALSE(runner->RunsTasksOnCurrentThread());
  EXPECT_FALSE(ran);
}

// The Flag is owned by the task's closure, so destroying the loop with the task still unrun must
// also destroy the Flag.
TEST_P(MessageLoopTest, PendingTasksAreDestroyedWithTheLoop) {
  struct Flag {
    bool* destroyed;
    ~Flag() { *destroyed = true; }
  };
  bool destroyed = false;
  bool ran = false;
  {
    auto flag = std::make_unique<Flag>(Flag{&destroyed});
    loop_.PostTask(FROM_HERE, [flag = std::move(flag), &ran] { ran = true; });
  }
  owned_loop_.reset();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, MessageLoopTest,
                         testing::Values(MessageLoop::Type::kDefault,
                                         MessageLoop::Type::kUI),
                         [](const auto& info) {
                           // Gives each instantiation a readable suffix, "UI" or "Default", in
                           // place of an index.
                           return info.param == MessageLoop::Type::kUI
                                      ? "UI"
                                      : "Default";
                         });

}  // namespace
}  // namespace base
