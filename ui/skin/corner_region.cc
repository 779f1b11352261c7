// The rounded shape of skinned windows, cut from a skin image's corners.
#include "ui/skin/corner_mask.h"
#include "ui/skin/gdi_raii.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"

namespace ui {

HRGN BuildCornerRegion(HWND window, int png_id) {
  const SkinImage* image = SkinResources::GetInstance()->Image(png_id);
  if (!image || !*image) return nullptr;
  auto* bitmap = static_cast<Gdiplus::GpBitmap*>(image->bitmap.get());
  const AlphaAt alpha = [bitmap](int x, int y) -> uint8_t {
    Gdiplus::ARGB argb = 0;
    if (gdip::GdipBitmapGetPixel(bitmap, x, y, &argb) != Gdiplus::Ok) return 255;
    return static_cast<uint8_t>(argb >> 24);
  };
  // SetWindowRgn takes window coordinates: the shape is cut from the
  // window's own size (the client area once the skin has removed the
  // system frame).
  RECT bounds;
  ::GetWindowRect(window, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  ScopedRegion region(::CreateRectRgn(0, 0, width, height));
  if (!region.IsValid()) return nullptr;
  for (const PixelPoint& p : CornerCutPixels(image->width, image->height, alpha, width, height)) {
    ScopedRegion pixel(::CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1));
    ::CombineRgn(region.Get(), region.Get(), pixel.Get(), RGN_DIFF);
  }
  return region.Take();
}

}  // namespace ui
