/*
 * Keeps window handles in the setup context as 32-bit integers and turns them back into handles.
 */
#include "setup/window_property.h"

#include <cstdint>

#include "setup/setup_context.h"

namespace setup {

HWND WindowFromProperty(const char* key) {
  int32_t value = 0;
  if (!SetupContext::GetInt(key, &value)) return nullptr;
  return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

void StoreWindowProperty(const char* key, HWND window) {
  // The cast keeps only the low 32 bits of the handle's value.
  SetupContext::SetInt(key,
                       static_cast<int32_t>(reinterpret_cast<intptr_t>(window)));
}

}  // namespace setup
