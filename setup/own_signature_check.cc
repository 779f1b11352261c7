/*
 * Runs the verifier once per OwnSignatureCheck and hands the verdict to every Wait through lock_
 * and published_. With kAtOnce the constructor starts Check on a thread of its own. With
 * kWhenAsked the first Wait runs Check on its own thread, and later callers block until done_. A
 * process-wide pointer exposes the live object through ForThisRun.
 */
#include "setup/own_signature_check.h"

#include <atomic>
#include <utility>

#include "base/logging.h"

namespace setup {
namespace {

// This is set by each constructor and cleared by each destructor. A second check made while one
// lives replaces it here.
std::atomic<OwnSignatureCheck*> g_this_run{nullptr};

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

OwnSignatureCheck::OwnSignatureCheck(std::wstring file, Verifier verifier,
                                     std::function<void()> on_passed, When when)
    : file_(std::move(file)), verifier_(verifier), on_passed_(std::move(on_passed)) {
  g_this_run = this;
  if (when == When::kWhenAsked) {
    LOG(INFO) << "own signature check waits for the first step that needs it";
    return;
  }
  // started_ is set before the thread starts, so no Wait can run Check a second time.
  started_ = true;
  thread_ = std::thread(&OwnSignatureCheck::Check, this);
}

OwnSignatureCheck::~OwnSignatureCheck() {
  // Only a kAtOnce check owns a thread; a kWhenAsked check ran on a waiter's thread.
  if (thread_.joinable()) thread_.join();
  g_this_run = nullptr;
}

void OwnSignatureCheck::Check() {
  LOG(INFO) << "own signature check started";
  const auto started = std::chrono::steady_clock::now();
  const long verdict = verifier_(file_);
  LOG(INFO) << "own signature check: verdict 0x" << std::hex
            << static_cast<unsigned long>(verdict) << std::dec << " ("
            << (verdict == 0 ? "trusted" : "not trusted") << ") after "
            << MillisecondsSince(started) << " ms";
  // on_passed_ finishes before done_ is set, so every waiter also waits for it.
  if (verdict == 0 && on_passed_) on_passed_();
  {
    std::lock_guard<std::mutex> hold(lock_);
    verdict_ = verdict;
    done_ = true;
  }
  published_.notify_all();
}

long OwnSignatureCheck::Wait(const char* waiter) {
  const auto asked = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> hold(lock_);
  // started_ is tested and set under the lock, so exactly one waiter runs Check. The lock is
  // released during the hashing so other waiters can block on published_ meanwhile.
  if (!started_) {
    started_ = true;
    hold.unlock();
    Check();
    hold.lock();
  }
  published_.wait(hold, [this] { return done_; });
  LOG(INFO) << waiter << " waited " << MillisecondsSince(asked)
            << " ms for the own signature check";
  return verdict_;
}

// static
OwnSignatureCheck* OwnSignatureCheck::ForThisRun() { return g_this_run; }

}  // namespace setup
