#ifndef SETUP_OWN_SIGNATURE_CHECK_H_
#define SETUP_OWN_SIGNATURE_CHECK_H_

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace setup {

// The verdict on the setup's own signature, computed on a thread of its own
// from the start of the run, so that the first window need not wait for the
// hash of the whole executable. What needs a passed check waits for it here:
// the step that acts on the verdict (pre_install/check_setup_trusted.h), and
// with it every step after that reads the payload or changes the machine.
//
// |on_passed| runs on the check's thread after a passing verdict and before
// the verdict is published, so every waiter also waits for it; after a
// failing verdict it never runs. The runner passes the playback of what
// interrupted runs left (setup/runner/run_rollback_win.h).
//
// One per run: the constructor starts the thread and makes the object the
// run's (ForThisRun) until its destructor, which waits for the thread.
class OwnSignatureCheck {
 public:
  // The trust service's verdict on |file|: 0 (ERROR_SUCCESS) when trusted.
  using Verifier = long (*)(const std::wstring& file);

  OwnSignatureCheck(std::wstring file, Verifier verifier, std::function<void()> on_passed);
  ~OwnSignatureCheck();
  OwnSignatureCheck(const OwnSignatureCheck&) = delete;
  OwnSignatureCheck& operator=(const OwnSignatureCheck&) = delete;

  // Blocks until the verdict (and, after a pass, |on_passed|) is there and
  // returns it; logs how long |waiter| waited. Any thread.
  long Wait(const char* waiter);

  const std::wstring& file() const { return file_; }

  // The run's check, or null when none was started (a step run on its own).
  static OwnSignatureCheck* ForThisRun();

 private:
  void Check(Verifier verifier, std::function<void()> on_passed);

  const std::wstring file_;
  const std::chrono::steady_clock::time_point started_;
  std::mutex lock_;
  std::condition_variable published_;
  bool done_ = false;
  long verdict_ = 0;
  std::thread thread_;
};

}  // namespace setup

#endif  // SETUP_OWN_SIGNATURE_CHECK_H_
