#ifndef UTIL_FIREWALL_FIREWALL_HELPER_H_
#define UTIL_FIREWALL_FIREWALL_HELPER_H_

#include <string>

namespace firewall {

// Both operations work on the authorised applications of the local Windows
// Firewall's current profile through its COM objects, each inside a
// single-threaded apartment of its own (an apartment of another kind that
// the calling thread is already in is used as it is, and left alone).
// Empty arguments do nothing. Failures are logged with their HRESULT and
// otherwise ignored; any thread.

// Lists |image_path| as an authorised application named |name|, unless it
// is listed and enabled already.
void AuthorizeApplication(const std::wstring& image_path,
                          const std::wstring& name);

// Takes |image_path| off the authorised applications. |name| only says
// which rule is meant (the list is keyed by the path).
void RemoveApplication(const std::wstring& image_path,
                       const std::wstring& name);

}  // namespace firewall

#endif  // UTIL_FIREWALL_FIREWALL_HELPER_H_
