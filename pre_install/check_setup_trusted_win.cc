/*
 * Decides whether the setup executable's signature is trusted and acts on the verdict. By default
 * the verifier reuses the start-up signature check when it covers the same file, and otherwise
 * asks the trust service. Run turns the verdict into one report flag and writes CheckResult. On
 * failure it closes the check-system window before showing the error box.
 */
#include "pre_install/check_setup_trusted.h"

#include <windows.h>
#include <wintrust.h>

#include <utility>

#include "base/executable_path_win.h"
#include "base/file_trust_win.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/own_signature_check.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"

namespace pre_install {

namespace {

constexpr wchar_t kAlteredText[] =
    L"安装包可能被非法改动导致安装失败，请从官网下载最新安装包重新安装。";
constexpr wchar_t kErrorCaption[] = L"错误";

// The run's check started at start-up already verifies the setup; a step
// run on its own (no run's check) asks the trust service itself.
long VerdictOnOwnFile(const std::wstring& file) {
  setup::OwnSignatureCheck* check = setup::OwnSignatureCheck::ForThisRun();
  // The start-up check is waited on only when it covers this exact file; otherwise the trust
  // service is asked.
  if (check && check->file() == file) return check->Wait("CheckSetupTrusted");
  return base::VerifyFileTrust(file);
}

// Each verdict maps to exactly one flag; any failure not listed, such as CERT_E_UNTRUSTEDROOT,
// counts as not trusted.
unsigned FlagsOf(long verdict) {
  switch (static_cast<HRESULT>(verdict)) {
    case ERROR_SUCCESS:
      return CheckSetupTrusted::kTrusted;
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
      return CheckSetupTrusted::kNoSignature;
    case TRUST_E_BAD_DIGEST:
    case CRYPT_E_BAD_MSG:
      return CheckSetupTrusted::kAltered;
    default:
      return CheckSetupTrusted::kNotTrusted;
  }
}

}  // namespace

CheckSetupTrusted::CheckSetupTrusted()
    : file_(base::ExecutablePath()), verifier_(&VerdictOnOwnFile) {}

CheckSetupTrusted::CheckSetupTrusted(std::wstring file, Verifier verifier)
    : file_(std::move(file)), verifier_(verifier) {}

void CheckSetupTrusted::Run(task_object::RuntimeObject*) {
  // An empty path skips the verifier, and its verdict counts as no signature.
  const long verdict = file_.empty() ? TRUST_E_SUBJECT_FORM_UNKNOWN : verifier_(file_);
  // Flags are added before the branch, so success and failure are both recorded.
  data_report::InstallResult::GetInstance()->AddTrustFlags(FlagsOf(verdict));
  if (verdict == ERROR_SUCCESS) {
    LOG(INFO) << "setup signature verified";
    setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
    return;
  }
  LOG(ERROR) << "setup signature of " << base::WideToUTF8(file_)
             << " not trusted, ErrorID = 0x" << std::hex
             << static_cast<unsigned long>(verdict);
  setup::SetupContext::SetString(setup::kCheckResultKey,
                                 setup::kResultFailedToCheckTrusted);
  // Sent, not posted: the window is gone before the box appears.
  if (HWND window = setup::WindowFromProperty(setup::kDialogCheckSystemHandleKey))
    ::SendMessageW(window, WM_CLOSE, 0, 0);
  // CheckResult is already set, so the refusal holds even if the box cannot be shown.
  ui::SkinMessageBox(kAlteredText, kErrorCaption, nullptr, MB_OK | MB_ICONERROR);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckSetupTrusted, "CheckSetupTrusted")
