#ifndef SETUP_OWN_SIGNATURE_CHECK_H_
#define SETUP_OWN_SIGNATURE_CHECK_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace setup {

// The verdict on the setup's own signature. What needs a passed check waits
// for it here: the step that acts on the verdict
// (pre_install/check_setup_trusted.h), and with it every step after that
// reads the payload or changes the machine. The check hashes the whole
// executable, so nothing the run shows waits for it:
// - kAtOnce (a run without windows): computed on a thread of its own from
//   the start of the run, beside the flow's first steps;
// - kWhenAsked (the wizard): computed on the thread of the first Wait, so
//   the first window is painted before the trust service and its hashing
//   are loaded at all, and no thread of the check's own is made.
//
// |on_passed| runs where the verdict was computed, after a passing verdict
// and before the verdict is published, so every waiter also waits for it;
// after a failing verdict it never runs. The runner passes the playback of
// what interrupted runs left (setup/runner/run_rollback_win.h).
//
// One per run: the object is the run's (ForThisRun) from its constructor
// until its destructor, which waits for the check's thread if it has one.
class OwnSignatureCheck {
 public:
  // The trust service's verdict on |file|: 0 (ERROR_SUCCESS) when trusted.
  using Verifier = long (*)(const std::wstring& file);
  enum class When { kAtOnce, kWhenAsked };

  OwnSignatureCheck(std::wstring file, Verifier verifier, std::function<void()> on_passed,
                    When when);
  ~OwnSignatureCheck();
  OwnSignatureCheck(const OwnSignatureCheck&) = delete;
  OwnSignatureCheck& operator=(const OwnSignatureCheck&) = delete;

  // Blocks until the verdict (and, after a pass, |on_passed|) is there and
  // returns it; logs how long |waiter| waited. Any thread; the first call of
  // a kWhenAsked check computes the verdict on the calling thread.
  long Wait(const char* waiter);

  const std::wstring& file() const { return file_; }

  // The run's check, or null when none was started (a step run on its own).
  static OwnSignatureCheck* ForThisRun();

 private:
  void Check();

  const std::wstring file_;
  const Verifier verifier_;
  const std::function<void()> on_passed_;
  std::mutex lock_;
  std::condition_variable published_;
  bool started_ = false;
  bool done_ = false;
  long verdict_ = 0;
  std::thread thread_;
};

}  // namespace setup

#endif  // SETUP_OWN_SIGNATURE_CHECK_H_
