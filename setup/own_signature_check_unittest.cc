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
                              },
                              OwnSignatureCheck::When::kAtOnce);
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

// A check left to the first step that needs it computes nothing before that
// step asks, then computes once, on that step's thread; a second waiter
// meanwhile gets the same verdict, and after a pass only once what follows
// it has run.
std::atomic<int> g_verifications{0};
std::promise<void>* g_verifying = nullptr;
std::shared_future<long>* g_when_asked_answer = nullptr;
std::thread::id g_verifier_thread;

long CountedVerdict(const std::wstring&) {
  ++g_verifications;
  g_verifier_thread = std::this_thread::get_id();
  g_verifying->set_value();
  return g_when_asked_answer->get();
}

TEST(OwnSignatureCheckTest, ACheckLeftToTheFirstStepRunsOnceOnThatStepsThread) {
  const struct {
    const char* name;
    long verdict;
    int follow_ups;
  } kCases[] = {
      {"trusted", 0, 1},
      {"altered", kBadDigest, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    g_verifications = 0;
    std::promise<void> verifying;
    g_verifying = &verifying;
    std::promise<long> answer;
    std::shared_future<long> answered = answer.get_future().share();
    g_when_asked_answer = &answered;
    std::atomic<int> follow_ups{0};
    long first = -1;
    long second = -1;
    std::thread::id first_thread;
    {
      OwnSignatureCheck check(L"C:\\bench\\setup.exe", &CountedVerdict,
                              [&] { ++follow_ups; }, OwnSignatureCheck::When::kWhenAsked);
      EXPECT_EQ(&check, OwnSignatureCheck::ForThisRun());
      EXPECT_EQ(0, g_verifications.load()) << "verified before any step asked";
      std::thread step([&] {
        first_thread = std::this_thread::get_id();
        first = check.Wait("first step");
      });
      verifying.get_future().wait();
      // A second waiter, started while the first one's verification runs.
      std::thread other([&] { second = check.Wait("second step"); });
      answer.set_value(c.verdict);
      step.join();
      other.join();
      EXPECT_EQ(first_thread, g_verifier_thread);
    }
    EXPECT_EQ(1, g_verifications.load());
    EXPECT_EQ(c.verdict, first);
    EXPECT_EQ(c.verdict, second);
    EXPECT_EQ(c.follow_ups, follow_ups.load());
    EXPECT_EQ(nullptr, OwnSignatureCheck::ForThisRun());
  }
  g_verifying = nullptr;
  g_when_asked_answer = nullptr;
}

// A run that ends before any step asked (another setup already running, a
// cancel) never verifies and never plays anything back.
TEST(OwnSignatureCheckTest, ACheckNobodyAskedForDoesNothing) {
  g_verifications = 0;
  bool followed = false;
  {
    OwnSignatureCheck check(L"C:\\bench\\setup.exe", &CountedVerdict,
                            [&] { followed = true; }, OwnSignatureCheck::When::kWhenAsked);
  }
  EXPECT_EQ(0, g_verifications.load());
  EXPECT_FALSE(followed);
}

}  // namespace
}  // namespace setup
