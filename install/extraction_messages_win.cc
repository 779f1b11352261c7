/*
 * Rebuilds the progress page's window handle from the 32-bit integer the setup context stores,
 * widening it through intptr_t.
 */
#include "install/extraction_messages.h"

#include <cstdint>

#include "base/logging.h"
#include "setup/setup_context.h"

namespace install {

HWND ProgressPageWindow() {
  int32_t value = 0;
  const bool result =
      setup::SetupContext::GetInt("InstallProgressDialogHandle", &value);
  DCHECK(result);
  DCHECK(value);
  return reinterpret_cast<HWND>(static_cast<intptr_t>(value));
}

}  // namespace install
