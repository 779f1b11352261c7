#ifndef PRE_INSTALL_CHECK_SETUP_TRUSTED_H_
#define PRE_INSTALL_CHECK_SETUP_TRUSTED_H_

#include <string>

#include "task/task_base.h"

namespace pre_install {

// Acts on the verdict on the setup executable's own Authenticode signature
// (platform trust service, no UI, no revocation check, which would need the
// network): the run's check started at start-up
// (setup/own_signature_check.h), waited for here, or the trust service
// asked directly when no run's check was started. A valid signature sets
// "CheckResult" = "ResultOK"; a missing, broken or untrusted one shows that
// the package may have been altered and sets "ResultFailedToCheckTrusted". Records the outcome's report flags.
// The wizard's first window (the check-system window, "DialogCheckSystemHandle")
// may already be on screen while the check runs: a refusal closes it before
// its box, so the box stands alone as it does when no window was shown.
// Any thread but the one owning that window (its closing is sent there); a
// box that cannot be shown still ends in the refusal.
class CheckSetupTrusted : public task::TaskBase {
 public:
  // The trust service's verdict on |file|: ERROR_SUCCESS or its failure
  // (TRUST_E_NOSIGNATURE, TRUST_E_BAD_DIGEST, CERT_E_UNTRUSTEDROOT, ...).
  using Verifier = long (*)(const std::wstring& file);

  // The setup's own file, the run's check or the real trust service.
  CheckSetupTrusted();
  // For tests: another file, and a verifier that can give what Wine never
  // does (it accepts an untrusted root).
  CheckSetupTrusted(std::wstring file, Verifier verifier);

  void Run(task_object::RuntimeObject* node) override;

  // Report flags of the outcome.
  static constexpr unsigned kTrusted = 0x1;
  static constexpr unsigned kNoSignature = 0x2;
  static constexpr unsigned kAltered = 0x4;
  static constexpr unsigned kNotTrusted = 0x8;

 private:
  std::wstring file_;
  Verifier verifier_;
};

}  // namespace pre_install

#endif  // PRE_INSTALL_CHECK_SETUP_TRUSTED_H_
