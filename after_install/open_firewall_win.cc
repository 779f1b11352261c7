/*
 * Moves the product's firewall rules from the previous installation folder to the new one through
 * a FirewallPolicy: either the system's, owned here, or one passed in by tests. Run reads three
 * context values and normalises both folders. It then removes the old protection rules and
 * authorises the new protection service when its file exists. Last, it moves the client and
 * updater rules, unless the previous install used this same folder.
 */
#include "after_install/open_firewall.h"

#include <windows.h>

#include <memory>
#include <string>

#include "base/file_util.h"
#include "base/path_util.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/firewall/firewall_policy.h"

namespace after_install {

namespace {

// Where earlier versions kept the protection service, and its rule's name
// then: the service's file name.
constexpr wchar_t kOldProtection[] = L"Bin\\LumoProtect\\Bin\\LumoProtect.exe";
// Earlier versions named this rule after the file itself, e.g. "LumoProtect.exe".
constexpr const wchar_t* kOldProtectionRule = setup::kProtectionExeName;

// Turns '/' into '\' and drops trailing separators so the folders can be compared, e.g.
// "c:/A/Vela/" becomes "c:\A\Vela"; an empty path stays empty.
std::wstring NormalizedFolder(const std::wstring& path) {
  std::wstring folder = base::WithBackslashes(path);
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

OpenFirewall::OpenFirewall()
    : system_policy_(std::make_unique<firewall::SystemFirewallPolicy>()),
      policy_(system_policy_.get()) {}

// Leaves system_policy_ empty; |policy| must outlive the task.
OpenFirewall::OpenFirewall(firewall::FirewallPolicy* policy) : policy_(policy) {}

// Defined here, where FirewallPolicy is a complete type, because the unique_ptr's deleter needs
// it.
OpenFirewall::~OpenFirewall() = default;

void OpenFirewall::Run(task_object::RuntimeObject*) {
  std::string previous_type;
  setup::SetupContext::GetString(setup::kPreviousInstallTypeKey, &previous_type);
  std::wstring previous;
  setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &previous);
  std::wstring install;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install);
  previous = NormalizedFolder(previous);
  install = NormalizedFolder(install);

  if (!previous.empty()) {
    policy_->RemoveApplication(base::JoinPath(previous, kOldProtection),
                               kOldProtectionRule);
    policy_->RemoveApplication(base::JoinPath(previous, setup::kProtectionExe),
                               setup::kProtectionFirewallRule);
  }
  // An empty install folder stops here, after the old protection rules have already been removed.
  if (install.empty()) return;
  const std::wstring protection = base::JoinPath(install, setup::kProtectionExe);
  if (base::PathExists(protection))
    policy_->AuthorizeApplication(protection, setup::kProtectionFirewallRule);

  // The same folder only when spelled the same, but for the drive letter's
  // case.
  if (previous_type == setup::kNone ||
      !base::PathsEqualExceptDriveLetterCase(previous, install)) {
    if (!previous.empty())
      policy_->RemoveApplication(base::JoinPath(previous, setup::kClientExe),
                                 setup::kClientFirewallRule);
    policy_->AuthorizeApplication(base::JoinPath(install, setup::kClientExe),
                                  setup::kClientFirewallRule);
    policy_->AuthorizeApplication(base::JoinPath(install, setup::kUpdaterExe),
                                  setup::kUpdaterFirewallRule);
  }
}

}  // namespace after_install

REGISTER_TASK_CLASS(after_install::OpenFirewall, "OpenFirewall")
