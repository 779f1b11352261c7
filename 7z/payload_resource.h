#ifndef SEVENZ_PAYLOAD_RESOURCE_H_
#define SEVENZ_PAYLOAD_RESOURCE_H_

#include <windows.h>

namespace _7z {

// The payload archive |id| (IDR_PAYLOAD_... of resources/resource_ids.h, type
// "MSI") of this executable, or null when it carries none.
inline HRSRC FindPayload(int id) {
  return ::FindResourceW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                         L"MSI");
}

}  // namespace _7z

#endif  // SEVENZ_PAYLOAD_RESOURCE_H_
