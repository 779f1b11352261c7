// The run's own signature check: what waits for it gets the verifier's
// verdict only once the check (and, after a pass, what must follow it) is
// done; after a failing verdict nothing that must follow a pass runs.

#include "setup/own_signature_check.h"

#include <atomic>
#include <future>
#include <string>
#include <thread>

#include "gtest/gtest.h"

namespace setup {
namespace {

constexpr long kBadDigest = static_cast<long>(0x80096010);

// The verifier answers what the test releases, once the test says so.
std::promise<long>* g_answer = nullptr;
std::wstring g_verified;

long ReleasedVerdict(const std::wstring& file) {
  g_verified = file;
  return g_answer->get_future().get();
}

TEST(OwnSignatureCheckTest, WaitersGetTheVerdictOnlyAfterWhatFollowsAPass) {
  const struct {
    const char* name;
    long verdict;
    bool follows;
  } kCases[] = {
      {"trusted", 0, true},
      {"altered", kBadDigest, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::promise<long> answer;
    g_answer = &answer;
    std::promise<void> release_follow_up;
    std::shared_future<void> follow_up_released = release_follow_up.get_future().share();
    std::atomic<bool> followed{false};
    std::atomic<bool> waiter_started{false};
    long waited = -1;
    bool followed_when_waited = false;
    {
      OwnSignatureCheck check(L"C:\\bench\\setup.exe", &ReleasedVerdict,
                              [&] {
                                follow_up_released.wait();
                                followed = true;
                              });
      EXPECT_EQ(&check, OwnSignatureCheck::ForThisRun());
      std::thread waiter([&] {
        waiter_started = true;
        waited = check.Wait("test step");
        followed_when_waited = followed;
      });
      while (!waiter_started) std::this_thread::yield();
      answer.set_value(c.verdict);
      release_follow_up.set_value();
      waiter.join();
      // A second waiter gets the same verdict at once.
      EXPECT_EQ(c.verdict, check.Wait("later step"));
    }
    EXPECT_EQ(c.verdict, waited);
    EXPECT_EQ(c.follows, followed_when_waited);
    EXPECT_EQ(c.follows, followed.load());
    EXPECT_EQ(L"C:\\bench\\setup.exe", g_verified);
    EXPECT_EQ(nullptr, OwnSignatureCheck::ForThisRun());
  }
  g_answer = nullptr;
}

}  // namespace
}  // namespace setup
