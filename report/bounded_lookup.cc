/*
 * Runs the look-up on a detached thread and passes its answer to waiters through a State shared
 * under one mutex. Start fixes the deadline and launches the thread once. The thread stores the
 * answer, sets done and wakes every waiter, and Wait blocks until done or the deadline.
 */
#include "report/bounded_lookup.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace data_report {

struct BoundedLookup::State {
  std::mutex lock;
  std::condition_variable answered;
  bool started = false;
  bool done = false;
  std::chrono::steady_clock::time_point deadline;
  Answer answer;
};

BoundedLookup::BoundedLookup(std::function<Answer()> resolve,
                             std::chrono::milliseconds bound)
    : resolve_(std::move(resolve)), bound_(bound), state_(std::make_shared<State>()) {}

BoundedLookup::~BoundedLookup() = default;

void BoundedLookup::Start() {
  {
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->started) return;
    state_->started = true;
    // The deadline counts from the first Start, not from Wait, so work done in between uses up the
    // bound.
    state_->deadline = std::chrono::steady_clock::now() + bound_;
  }
  try {
    // The lambda captures its own copies of the state pointer and of resolve, so this object may
    // be destroyed while the thread still runs.
    std::thread([state = state_, resolve = resolve_] {
      const Answer answer = resolve();
      std::lock_guard<std::mutex> hold(state->lock);
      state->answer = answer;
      state->done = true;
      state->answered.notify_all();
    }).detach();
  } catch (const std::system_error& error) {
    std::lock_guard<std::mutex> hold(state_->lock);
    state_->answer = {0, error.code().value()};
    state_->done = true;
  }
}

BoundedLookup::Result BoundedLookup::Wait() {
  Start();
  std::unique_lock<std::mutex> hold(state_->lock);
  if (!state_->answered.wait_until(hold, state_->deadline,
                                   [this] { return state_->done; })) {
    return {Outcome::kNoAnswerInTime, {}};
  }
  const Answer& answer = state_->answer;
  // A zero address counts as kFailed even when error is 0.
  return {answer.address ? Outcome::kAnswered : Outcome::kFailed, answer};
}

}  // namespace data_report
