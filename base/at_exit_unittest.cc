/*
 * Tests the nested callback manager and the lazily created singleton that depends on it. Each test
 * creates its own AtExitManager, so registrations land there and run when it leaves scope. The
 * singleton test checks that concurrent first use constructs one instance, and that a later
 * manager gets a new one.
 */
#include "base/at_exit.h"

#include <atomic>
#include <thread>
#include <vector>

#include "base/singleton.h"
#include "gtest/gtest.h"

namespace base {
namespace {

TEST(AtExitManagerTest, RunsCallbacksInReverseOrder) {
  std::vector<int> order;
  {
    AtExitManager manager;
    AtExitManager::RegisterCallback([&] { order.push_back(1); });
    AtExitManager::RegisterCallback([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
  }
  // The later registration runs first: 2, then 1.
  EXPECT_EQ((std::vector<int>{2, 1}), order);
}

TEST(AtExitManagerTest, ShadowingManagerTakesOnlyItsOwnRegistrations) {
  std::vector<int> order;
  AtExitManager outer;
  AtExitManager::RegisterCallback([&] { order.push_back(1); });
  {
    AtExitManager inner;
    AtExitManager::RegisterCallback([&] { order.push_back(2); });
  }
  // Destroying the inner manager ran only its own callback. The outer one's is still pending.
  EXPECT_EQ(std::vector<int>{2}, order);
  // Draining the outer manager now runs 1. Its destructor later finds the list empty.
  AtExitManager::ProcessCallbacksNow();
  EXPECT_EQ((std::vector<int>{2, 1}), order);
}

struct Counted {
  Counted() { ++constructed; }
  ~Counted() { ++destroyed; }
  static inline std::atomic<int> constructed{0};
  static inline std::atomic<int> destroyed{0};
};

TEST(SingletonTest, CreatedOnceUnderRaceAndDestroyedByTheManager) {
  // The counters are statics and outlive each test, so they are reset here.
  Counted::constructed = 0;
  Counted::destroyed = 0;
  {
    AtExitManager manager;
    std::vector<Counted*> seen(8);
    std::vector<std::thread> threads;
    // Eight threads race on the first get. The checks below require one construction and one
    // shared pointer.
    for (size_t i = 0; i < seen.size(); ++i)
      threads.emplace_back([&seen, i] { seen[i] = Singleton<Counted>::get(); });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(1, Counted::constructed);
    for (Counted* p : seen) EXPECT_EQ(seen[0], p);
    EXPECT_EQ(0, Counted::destroyed);
  }
  EXPECT_EQ(1, Counted::destroyed);
  {
    AtExitManager manager;
    Singleton<Counted>::get();
    // The first manager's exit destroyed the instance, so get builds a second one.
    EXPECT_EQ(2, Counted::constructed);  // a fresh instance after exit
  }
  EXPECT_EQ(2, Counted::destroyed);
}

}  // namespace
}  // namespace base
