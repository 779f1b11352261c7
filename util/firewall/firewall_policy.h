#ifndef UTIL_FIREWALL_FIREWALL_POLICY_H_
#define UTIL_FIREWALL_FIREWALL_POLICY_H_

#include <string>

namespace firewall {

// The firewall's list of authorised applications as the setup's tasks use
// it: two operations, both best effort (failures are logged by the
// implementation, never reported). Lets a task run against a recorder in
// tests, since Wine's firewall objects accept every call and keep nothing.
class FirewallPolicy {
 public:
  virtual ~FirewallPolicy() = default;
  virtual void AuthorizeApplication(const std::wstring& image_path,
                                    const std::wstring& name) = 0;
  virtual void RemoveApplication(const std::wstring& image_path,
                                 const std::wstring& name) = 0;
};

// The local Windows Firewall's current profile through its COM objects
// (firewall_helper.h). Stateless; any thread.
class SystemFirewallPolicy final : public FirewallPolicy {
 public:
  void AuthorizeApplication(const std::wstring& image_path,
                            const std::wstring& name) override;
  void RemoveApplication(const std::wstring& image_path,
                         const std::wstring& name) override;
};

}  // namespace firewall

#endif  // UTIL_FIREWALL_FIREWALL_POLICY_H_
