#ifndef AFTER_INSTALL_OPEN_FIREWALL_H_
#define AFTER_INSTALL_OPEN_FIREWALL_H_

#include <memory>

#include "task/task_base.h"

namespace firewall {
class FirewallPolicy;
}

namespace after_install {

// Moves the product's firewall exceptions to the new installation:
// the protection service's rules of the previous folder (both layouts) go
// and the new one is authorised when its file is there; the client
// ("OrvaneVela2013") and its updater ("LumoUpdate") are authorised in the
// install folder and the previous client's rule goes, unless the previous
// version was installed in this same folder, whose rules stay as they are.
// Folders compare exactly except for the case of the drive letter, after
// '/' became '\' and trailing separators went. An empty previous or install
// folder gives no rule (a path relative to nothing names no program).
// Firewall failures are logged by the policy; no result. Any thread.
class OpenFirewall : public task::TaskBase {
 public:
  // The local Windows Firewall.
  OpenFirewall();
  // For tests: |policy| (not owned) instead of the system's.
  explicit OpenFirewall(firewall::FirewallPolicy* policy);
  ~OpenFirewall() override;

  void Run(task_object::RuntimeObject* node) override;

 private:
  std::unique_ptr<firewall::FirewallPolicy> system_policy_;
  firewall::FirewallPolicy* policy_;
};

}  // namespace after_install

#endif  // AFTER_INSTALL_OPEN_FIREWALL_H_
