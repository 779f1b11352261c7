/*
 * Forwards SystemFirewallPolicy's two operations unchanged to the free functions of
 * firewall_helper.h, which do the COM work and logging.
 */
#include "util/firewall/firewall_policy.h"

#include "util/firewall/firewall_helper.h"

namespace firewall {

void SystemFirewallPolicy::AuthorizeApplication(const std::wstring& image_path,
                                                const std::wstring& name) {
  firewall::AuthorizeApplication(image_path, name);
}

void SystemFirewallPolicy::RemoveApplication(const std::wstring& image_path,
                                             const std::wstring& name) {
  firewall::RemoveApplication(image_path, name);
}

}  // namespace firewall
