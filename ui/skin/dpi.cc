/*
 * Caches the screen DPI in a function-local static and scales values by it, separately for each
 * axis.
 */
#include "ui/skin/dpi.h"

#include <windows.h>

#include "ui/skin/scaling.h"

namespace ui {

namespace {

struct ScreenDpi {
  int x = kDesignDpi;
  int y = kDesignDpi;
};

const ScreenDpi& Dpi() {
  static const ScreenDpi dpi = [] {
    ScreenDpi result;
    // If GetDC fails, both axes keep kDesignDpi. The static is initialised only once, even when
    // several threads call it.
    if (HDC screen = ::GetDC(nullptr)) {
      result.x = ::GetDeviceCaps(screen, LOGPIXELSX);
      result.y = ::GetDeviceCaps(screen, LOGPIXELSY);
      ::ReleaseDC(nullptr, screen);
    }
    return result;
  }();
  return dpi;
}

}  // namespace

int ScreenDpiX() { return Dpi().x; }
int ScreenDpiY() { return Dpi().y; }
int ScaleX(int value) { return ScaleForDpi(value, Dpi().x); }
int ScaleY(int value) { return ScaleForDpi(value, Dpi().y); }

}  // namespace ui
