#ifndef UTIL_FIREWALL_FIREWALL_HELPER_H_
#define UTIL_FIREWALL_FIREWALL_HELPER_H_

#include <string>

namespace firewall {

// Lists |image_path| as an authorised application named |name| in the
// current profile of the local Windows Firewall, unless it is listed and
// enabled already. Empty arguments do nothing; failures are logged only.
void AuthorizeApplication(const std::wstring& image_path,
                          const std::wstring& name);

}  // namespace firewall

#endif  // UTIL_FIREWALL_FIREWALL_HELPER_H_
