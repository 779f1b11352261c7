#include "ui/skin/window_registry.h"

#include <atomic>
#include <thread>
#include <vector>

#include "gtest/gtest.h"

namespace ui {
namespace {

struct Record {
  explicit Record(int owner_id) : owner(owner_id) {}
  int owner;
  std::vector<int> parts;  // filled before Add, like a window's buttons
};

using Registry = WindowRegistry<int, Record>;

TEST(WindowRegistryTest, AKeyIsRegisteredOnceAndRemovedOnce) {
  Registry registry;
  EXPECT_TRUE(registry.Add(1, std::make_unique<Record>(10)));
  EXPECT_FALSE(registry.Add(1, std::make_unique<Record>(11)));
  ASSERT_NE(nullptr, registry.Find(1));
  EXPECT_EQ(10, registry.Find(1)->owner) << "the first record stays in force";
  EXPECT_EQ(nullptr, registry.Find(2));
  auto second = std::make_unique<Record>(20);
  second->parts = {5, 6};
  EXPECT_TRUE(registry.Add(2, std::move(second)));
  const Record* with_part =
      registry.FindIf([](const Record& r) { return r.parts.size() == 2 && r.parts[1] == 6; });
  ASSERT_NE(nullptr, with_part);
  EXPECT_EQ(20, with_part->owner);
  std::unique_ptr<Record> removed = registry.Remove(1);
  ASSERT_NE(nullptr, removed);
  EXPECT_EQ(10, removed->owner);
  EXPECT_EQ(nullptr, registry.Remove(1));
  EXPECT_EQ(nullptr, registry.Find(1));
  EXPECT_EQ(1u, registry.size());
}

// Threads attach, look up and detach their own windows while another one
// looks up a long-lived window on every turn, as the pages' window
// procedure does while message boxes come and go on other threads. Run
// under ThreadSanitizer by the host-tsan preset.
TEST(WindowRegistryTest, ThreadsAddFindAndRemoveTheirOwnKeysSafely) {
  Registry registry;
  constexpr int kPage = 1000000;
  ASSERT_TRUE(registry.Add(kPage, std::make_unique<Record>(-1)));
  const Record* page = registry.Find(kPage);
  constexpr int kThreads = 3;
  constexpr int kRounds = 2000;
  std::atomic<bool> stop{false};
  std::atomic<int> page_misses{0};
  std::thread painter([&] {
    while (!stop) {
      if (registry.Find(kPage) != page) ++page_misses;
      if (!registry.FindIf([](const Record& r) { return r.owner == -1; })) ++page_misses;
    }
  });
  std::vector<std::thread> boxes;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    boxes.emplace_back([&registry, &failures, t] {
      for (int round = 0; round < kRounds; ++round) {
        const int key = t * kRounds + round;
        auto record = std::make_unique<Record>(t);
        record->parts = {key};
        if (!registry.Add(key, std::move(record))) ++failures;
        Record* mine = registry.Find(key);
        if (!mine || mine->owner != t) ++failures;
        if (mine) mine->owner = t;  // the owner thread may change its record
        if (registry.FindIf([key](const Record& r) {
              return !r.parts.empty() && r.parts[0] == key;
            }) != mine) {
          ++failures;
        }
        if (!registry.Remove(key)) ++failures;
      }
    });
  }
  for (std::thread& box : boxes) box.join();
  stop = true;
  painter.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, page_misses.load());
  EXPECT_EQ(1u, registry.size());
}

}  // namespace
}  // namespace ui
