#ifndef SEVENZ_PAYLOAD_RESOURCE_H_
#define SEVENZ_PAYLOAD_RESOURCE_H_

#include <windows.h>

namespace _7z {

// Payload archives carried as resources of type "MSI".
inline constexpr int kProductFilesPayload = 101;
inline constexpr int kComponentsPayload = 102;
inline constexpr int kDownloaderPayload = 105;

// The payload |id| of this executable, or null when it carries none.
inline HRSRC FindPayload(int id) {
  return ::FindResourceW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id),
                         L"MSI");
}

}  // namespace _7z

#endif  // SEVENZ_PAYLOAD_RESOURCE_H_
