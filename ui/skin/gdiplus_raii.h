#ifndef UI_SKIN_GDIPLUS_RAII_H_
#define UI_SKIN_GDIPLUS_RAII_H_

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "ui/skin/gdiplus_api.h"

namespace ui {

// Owners of GDI+ flat-API handles; each frees with its own Gdip call.
struct GpImageDeleter {
  void operator()(Gdiplus::GpImage* image) const { gdip::GdipDisposeImage(image); }
};
struct GpGraphicsDeleter {
  void operator()(Gdiplus::GpGraphics* g) const { gdip::GdipDeleteGraphics(g); }
};
struct GpImageAttributesDeleter {
  void operator()(Gdiplus::GpImageAttributes* a) const {
    gdip::GdipDisposeImageAttributes(a);
  }
};
using ScopedGpImage = std::unique_ptr<Gdiplus::GpImage, GpImageDeleter>;
using ScopedGpGraphics = std::unique_ptr<Gdiplus::GpGraphics, GpGraphicsDeleter>;
using ScopedGpImageAttributes =
    std::unique_ptr<Gdiplus::GpImageAttributes, GpImageAttributesDeleter>;

// A COM interface pointer released on scope exit.
struct ComReleaser {
  void operator()(IUnknown* unknown) const { unknown->Release(); }
};
using ScopedStream = std::unique_ptr<IStream, ComReleaser>;

// GDI+ drawing on |dc|, or null when GDI+ refuses (not started).
inline ScopedGpGraphics GraphicsForDc(HDC dc) {
  Gdiplus::GpGraphics* graphics = nullptr;
  if (gdip::GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return nullptr;
  return ScopedGpGraphics(graphics);
}

}  // namespace ui

#endif  // UI_SKIN_GDIPLUS_RAII_H_
