#include "report/bounded_lookup.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "gtest/gtest.h"

namespace data_report {
namespace {

using Outcome = BoundedLookup::Outcome;
using std::chrono::milliseconds;

// A name server the test answers for: the look-up waits in it until the
// test lets it answer. Shared with the look-up's thread, which may outlive
// the test's objects.
class NameServer {
 public:
  BoundedLookup::Answer Resolve() {
    std::unique_lock<std::mutex> hold(lock_);
    ++asked_;
    changed_.notify_all();
    changed_.wait(hold, [this] { return released_; });
    ++answered_;
    changed_.notify_all();
    return answer_;
  }
  void Answer(BoundedLookup::Answer answer) {
    std::lock_guard<std::mutex> hold(lock_);
    answer_ = answer;
    released_ = true;
    changed_.notify_all();
  }
  // Waits (up to a minute) until the look-up has been answered |count|
  // times in all.
  bool WaitAnswered(int count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::minutes(1),
                             [&] { return answered_ >= count; });
  }
  int asked() {
    std::lock_guard<std::mutex> hold(lock_);
    return asked_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool released_ = false;
  BoundedLookup::Answer answer_;
  int asked_ = 0;
  int answered_ = 0;
};

BoundedLookup MakeLookup(const std::shared_ptr<NameServer>& server, milliseconds bound) {
  return BoundedLookup([server] { return server->Resolve(); }, bound);
}

TEST(BoundedLookupTest, AnAnswerInTimeIsUsedAndTheNameIsAskedOnce) {
  const auto server = std::make_shared<NameServer>();
  server->Answer({0x0100007F, 0});
  // A bound no test machine reaches: the answer decides, not the clock.
  BoundedLookup lookup = MakeLookup(server, std::chrono::hours(1));
  lookup.Start();
  lookup.Start();
  for (int i = 0; i < 3; ++i) {
    const BoundedLookup::Result result = lookup.Wait();
    EXPECT_EQ(Outcome::kAnswered, result.outcome);
    EXPECT_EQ(0x0100007Fu, result.answer.address);
  }
  EXPECT_EQ(1, server->asked());
}

TEST(BoundedLookupTest, AFailedLookupIsRememberedWithItsError) {
  const auto server = std::make_shared<NameServer>();
  server->Answer({0, 11001});
  BoundedLookup lookup = MakeLookup(server, std::chrono::hours(1));
  for (int i = 0; i < 2; ++i) {
    const BoundedLookup::Result result = lookup.Wait();
    EXPECT_EQ(Outcome::kFailed, result.outcome);
    EXPECT_EQ(0u, result.answer.address);
    EXPECT_EQ(11001, result.answer.error);
  }
  EXPECT_EQ(1, server->asked());
}

// A name server that never answers: the wait ends at the bound with no
// address, while the look-up still waits; its late answer serves the calls
// after it.
TEST(BoundedLookupTest, ANameServerThatNeverAnswersCostsOnlyTheBound) {
  const auto server = std::make_shared<NameServer>();
  BoundedLookup lookup = MakeLookup(server, milliseconds(50));
  const BoundedLookup::Result result = lookup.Wait();
  EXPECT_EQ(Outcome::kNoAnswerInTime, result.outcome);
  EXPECT_EQ(0u, result.answer.address);
  EXPECT_EQ(Outcome::kNoAnswerInTime, lookup.Wait().outcome) << "still no answer";

  server->Answer({0x0200007F, 0});
  ASSERT_TRUE(server->WaitAnswered(1));
  // The thread records the answer just after the name server gave it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  BoundedLookup::Result late = lookup.Wait();
  while (late.outcome != Outcome::kAnswered && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
    late = lookup.Wait();
  }
  EXPECT_EQ(Outcome::kAnswered, late.outcome);
  EXPECT_EQ(0x0200007Fu, late.answer.address);
  EXPECT_EQ(1, server->asked());
}

// The look-up may outlive its owner (a report sent while the name server
// still has not answered, then the process ends): it must touch nothing
// the owner held.
TEST(BoundedLookupTest, ALookupOutlivesItsOwnerSafely) {
  const auto server = std::make_shared<NameServer>();
  {
    BoundedLookup lookup = MakeLookup(server, milliseconds(1));
    lookup.Start();
    EXPECT_EQ(Outcome::kNoAnswerInTime, lookup.Wait().outcome);
  }
  server->Answer({0x0300007F, 0});
  EXPECT_TRUE(server->WaitAnswered(1));
}

}  // namespace
}  // namespace data_report
