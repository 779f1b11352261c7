#ifndef INSTALL_SEND_SHOULD_INSTALL_BITMAP_H_
#define INSTALL_SEND_SHOULD_INSTALL_BITMAP_H_

#include <cstdint>
#include <string>

#include "task/task_base.h"

namespace install {

// Tells the download helper's window ("LumoDownloaderWindowHandle") which
// companion products to offer: message 0x0D00, wParam 0, lParam the
// bitmap below, posted. Without the window handle nothing is posted.
class SendShouldInstallBitmap : public task::TaskBase {
 public:
  // The helper's message.
  static constexpr unsigned kMessage = 0x0D00;

  void Run(task_object::RuntimeObject* node) override;

  // 0 in the "Simple" and "Silent" install modes; otherwise 1, 2, 4, 8 and
  // 0x40000 for each companion property that is set and non-zero.
  static uint32_t Bitmap();
};

}  // namespace install

#endif  // INSTALL_SEND_SHOULD_INSTALL_BITMAP_H_
