/*
 * Builds the companion bitmap from the setup context and posts it to the download helper's window,
 * whose handle is read from a window property. Bitmap checks the install mode first. The Simple
 * and Silent modes return 0 without reading any companion key.
 */
#include "install/send_should_install_bitmap.h"

#include <windows.h>

#include "base/logging.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"

namespace install {

uint32_t SendShouldInstallBitmap::Bitmap() {
  std::string mode;
  if (setup::SetupContext::GetString(setup::kInstallModeKey, &mode) &&
      (mode == setup::kInstallModeSimple || mode == setup::kInstallModeSilent))
    return 0;
  // Each key that is present and non-zero adds its bit. For example, if only the first and last
  // keys are set, the bitmap is 0x1 | 0x40000 = 0x40001. A missing key adds nothing.
  static constexpr struct {
    const char* key;
    uint32_t bit;
  } kCompanions[] = {
      {setup::kLumoMusicNeedInstallKey, 0x1},
      {setup::kKestrelHNeedInstalledKey, 0x2},
      {setup::kKestrelNeedInstalledKey, 0x4},
      {setup::kLumoLiveNeedInstallKey, 0x8},
      {setup::kMarlinNeedInstalledKey, 0x40000},
  };
  uint32_t bitmap = 0;
  for (const auto& companion : kCompanions) {
    int32_t wanted = 0;
    if (setup::SetupContext::GetInt(companion.key, &wanted) && wanted != 0)
      bitmap |= companion.bit;
  }
  return bitmap;
}

void SendShouldInstallBitmap::Run(task_object::RuntimeObject*) {
  HWND window = setup::WindowFromProperty(setup::kLumoDownloaderWindowHandleKey);
  if (!window) {
    // Debug builds stop here. Release builds log the problem and skip the post.
    DCHECK(false);
    LOG(ERROR) << "no LumoDownloaderWindowHandle: the download helper is not told";
    return;
  }
  const uint32_t bitmap = Bitmap();
  // PostMessageW does not wait for the helper, so success only means the message was queued.
  if (!::PostMessageW(window, kMessage, 0, static_cast<LPARAM>(bitmap)))
    LOG(ERROR) << "post the companion bitmap failed, ErrorID = " << ::GetLastError();
  else
    LOG(INFO) << "companion bitmap " << bitmap << " posted";
}

}  // namespace install

REGISTER_TASK_CLASS(install::SendShouldInstallBitmap, "SendShouldInstallBitmap")
