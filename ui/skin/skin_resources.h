#ifndef UI_SKIN_SKIN_RESOURCES_H_
#define UI_SKIN_SKIN_RESOURCES_H_

#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "ui/skin/gdi_raii.h"
#include "ui/skin/gdiplus_raii.h"

namespace base {
template <class T>
class Singleton;
}

namespace ui {

// One image of the skin; empty when its resource is missing.
struct SkinImage {
  // The pixels of a bitmap made from "PIXELS" runs, which GDI+ draws from
  // in place: declared first, so that they outlive the bitmap.
  std::vector<uint8_t> pixels;
  ScopedGpImage bitmap;
  // The in-memory stream a PNG's bitmap decodes from; GDI+ reads it lazily.
  ScopedStream stream;
  int width = 0;
  int height = 0;
  explicit operator bool() const { return bitmap != nullptr; }
};

enum class SkinFont { kTitle, kSecondBold, kBody, kSmall, kLink, kLinkHover, kCount };

// The process-wide skin: GDI+, the images, the slides, the fonts and the
// icons. Started and loaded once on the File thread (InitGDIPlus); the
// fonts, the icons and the first window's images are made then, every
// other image and the slides are decoded when first asked for, so that the
// first window holds only what it shows. The first window's images are
// embedded as "PIXELS" runs (ui/skin/pixel_runs.h), the others as PNGs:
// decoding a PNG loads the system's image codecs, which the first window
// then need not wait for nor carry.
// Destroyed at exit, GDI+ last.
class SkinResources {
 public:
  static SkinResources* GetInstance();

  // Starts GDI+ once; false (and a log line) when it cannot start.
  bool StartGdiPlus();
  // Makes the fonts, the icons and the first window's images
  // (setup/first_window_images.h) from |module|'s resources and notes which
  // other images and how many slides there are; true.
  bool Load(HMODULE module);

  // The image of resource |id|, decoded on the first call; null when the
  // skin has no such image or Load has not run. Any thread.
  const SkinImage* Image(int id) const;
  // The slides, decoded on the first call. Any thread.
  const std::vector<SkinImage>& slides() const;
  HFONT Font(SkinFont font) const { return fonts_[static_cast<int>(font)].Get(); }
  HICON small_icon() const { return small_icon_.Get(); }
  HICON big_icon() const { return big_icon_.Get(); }

 private:
  friend class base::Singleton<SkinResources>;
  SkinResources();
  ~SkinResources();

  void LoadFonts();

  ULONG_PTR gdiplus_token_ = 0;
  bool loaded_ = false;
  HMODULE module_ = nullptr;
  int slide_count_ = 0;
  // Decoding happens on whichever thread draws first.
  mutable std::mutex lock_;
  // Every image asked for so far, empty when its resource is missing.
  mutable std::map<int, SkinImage> images_;
  mutable std::vector<SkinImage> slides_;
  mutable bool slides_decoded_ = false;
  ScopedFont fonts_[static_cast<int>(SkinFont::kCount)];
  ScopedIcon small_icon_;
  ScopedIcon big_icon_;
};

// Draws image |id| (or |image|) into |dest| on |graphics|, stretched, with
// |opacity| 0-1; an empty image draws nothing.
void DrawSkinImage(Gdiplus::GpGraphics* graphics, const SkinImage* image,
                   const RECT& dest, float opacity = 1.0f);
void DrawSkinImage(Gdiplus::GpGraphics* graphics, int id, const RECT& dest,
                   float opacity = 1.0f);
// The same with a source part of the image.
void DrawSkinImagePart(Gdiplus::GpGraphics* graphics, const SkinImage* image,
                       const RECT& dest, const RECT& source);
// Image |id| at (x, y) at its size scaled to the screen DPI.
void DrawSkinImageScaled(Gdiplus::GpGraphics* graphics, int id, int x, int y,
                         float opacity = 1.0f);

}  // namespace ui

#endif  // UI_SKIN_SKIN_RESOURCES_H_
