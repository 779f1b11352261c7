/*
 * Loads the skin's images, fonts and icons from module resources, caches them, and draws images
 * with GDI+. StartGdiPlus must succeed and Load must run before Image or slides return anything.
 * Load decodes only the first window's images; Image decodes any other listed id on first request
 * under lock_, and caches empty results too. An image comes either from a "PIXELS" run resource,
 * unpacked into a bitmap over pixels the image owns, or from a PNG decoded through an in-memory
 * stream kept alive with its bitmap. The draw functions take a SkinImage, or look one up by id,
 * and stretch it with mirrored edges and an optional opacity.
 */
#include "ui/skin/skin_resources.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "base/logging.h"
#include "base/singleton.h"
#include "setup/first_window_images.h"
#include "setup/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/pixel_runs.h"
#include "ui/skin/scaling.h"

namespace ui {

namespace {

// The resource type of images stored as pixel runs; lookup and loading both test it before falling
// back to "PNG".
constexpr wchar_t kPixelsType[] = L"PIXELS";

// Every image of the skin. The two unshipped ones are asked for too, as
// they always were; no resource carries them, so they stay empty.
constexpr int kImageIds[] = {
    IDB_AGREEMENT_BANNER, IDB_PROGRESS_BACKGROUND, IDB_UNSHIPPED_107,  IDB_SEPARATOR,
    IDB_MARKER_LIGHT,     IDB_CLOSE,               IDB_CLOSE_HOVER,    IDB_CLOSE_PRESSED,
    IDB_MINIMIZE,         IDB_MINIMIZE_HOVER,      IDB_MINIMIZE_PRESSED, IDB_PROGRESS_FILL,
    IDB_BUTTON_DEFAULT,   IDB_CLOSE_DISABLED,      IDB_BUTTON,         IDB_BUTTON_HOVER,
    IDB_BUTTON_PRESSED,   IDB_BUTTON_DISABLED,     IDB_FRAME,          IDB_MARKER_DARK,
    IDB_PAGE_BACKGROUND,  IDB_UNDERLINE,           IDB_CHECK_SYSTEM,   IDB_ICON_ERROR,
    IDB_ICON_INFORMATION, IDB_ICON_WARNING,        IDB_UNSHIPPED_2037, IDB_COMPLETED_PICTURE};

// The bytes of resource |id| of |type|, or an empty view.
std::pair<const void*, DWORD> ResourceBytes(HMODULE module, int id,
                                            const wchar_t* type) {
  // Every failing step (no resource, load failure, lock failure) gives {nullptr, 0}, so callers
  // need only test the pointer.
  HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!info) return {nullptr, 0};
  HGLOBAL loaded = ::LoadResource(module, info);
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  return {data, data ? ::SizeofResource(module, info) : 0};
}

SkinImage LoadPng(HMODULE module, int id) {
  SkinImage image;
  const auto [data, size] = ResourceBytes(module, id, L"PNG");
  if (!data) return image;
  // The bytes are copied into a movable global block because CreateStreamOnHGlobal takes an
  // HGLOBAL, and the resource itself is read-only module memory.
  HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (!memory) return image;
  void* copy = ::GlobalLock(memory);
  std::memcpy(copy, data, size);
  ::GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream frees the block on its final release, so the block is freed by hand only
  // when no stream was made.
  if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
    ::GlobalFree(memory);
    return image;
  }
  // Kept in the image rather than released here, because the bitmap may go on reading the stream
  // after creation.
  image.stream.reset(stream);
  Gdiplus::GpBitmap* bitmap = nullptr;
  const Gdiplus::GpStatus status = gdip::GdipCreateBitmapFromStream(stream, &bitmap);
  if (status != Gdiplus::Ok || !bitmap) {
    LOG(ERROR) << "decode skin image " << id << " failed, status " << status;
    // A failed decode leaves the image empty, so the stream is not kept without a bitmap.
    image.stream.reset();
    return image;
  }
  image.bitmap.reset(bitmap);
  UINT width = 0, height = 0;
  gdip::GdipGetImageWidth(bitmap, &width);
  gdip::GdipGetImageHeight(bitmap, &height);
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  return image;
}

// The image of "PIXELS" resource |id|: its runs unpacked into a bitmap that
// GDI+ draws from in place.
SkinImage LoadPixels(HMODULE module, int id) {
  SkinImage image;
  const auto [data, size] = ResourceBytes(module, id, kPixelsType);
  UnpackedPixels unpacked;
  // Whatever UnpackPixelRuns rejects leaves the image empty, and the log line carries the
  // resource's byte count.
  if (!UnpackPixelRuns(data, size, &unpacked)) {
    LOG(ERROR) << "skin image " << id << ": malformed pixel runs (" << size << " bytes)";
    return image;
  }
  Gdiplus::GpBitmap* bitmap = nullptr;
  // The bitmap wraps unpacked.bgra without copying it, with a stride of four bytes per pixel: a
  // 20-pixel-wide image has 80-byte rows.
  const Gdiplus::GpStatus status = gdip::GdipCreateBitmapFromScan0(
      unpacked.width, unpacked.height, unpacked.width * 4, PixelFormat32bppARGB,
      unpacked.bgra.data(), &bitmap);
  if (status != Gdiplus::Ok || !bitmap) {
    LOG(ERROR) << "bitmap of skin image " << id << " failed, status " << status;
    return image;
  }
  // Moved only once the bitmap exists; moving a vector keeps its buffer, so the bitmap's pixel
  // pointer stays valid while the image owns it.
  image.pixels = std::move(unpacked.bgra);
  image.bitmap.reset(bitmap);
  image.width = unpacked.width;
  image.height = unpacked.height;
  return image;
}

// Image |id| from whichever form the module embeds it in.
SkinImage LoadSkinImage(HMODULE module, int id) {
  // When a module carries both forms of an id, the "PIXELS" form wins.
  if (::FindResourceW(module, MAKEINTRESOURCEW(id), kPixelsType)) return LoadPixels(module, id);
  return LoadPng(module, id);
}

bool HasImage(HMODULE module, int id) {
  // Used only for Load's logged count; either form counts as present.
  return ::FindResourceW(module, MAKEINTRESOURCEW(id), kPixelsType) ||
         ::FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
}

// The "CFG" resource: a UTF-16 number after the byte-order mark.
int SlideCount(HMODULE module) {
  const auto [data, size] = ResourceBytes(module, IDR_SLIDE_COUNT, L"CFG");
  if (!data) return 0;
  std::wstring text(static_cast<const wchar_t*>(data), size / sizeof(wchar_t));
  if (text.empty()) return 0;
  // The first wide character is skipped as the byte-order mark: mark, "1", "2" gives 12, and text
  // that is not a positive number gives 0.
  const int count = std::wcstol(text.c_str() + 1, nullptr, 10);
  return count > 0 ? count : 0;
}

// A major version of 6 or more picks the newer face and the DPI-derived height in LoadFonts.
bool IsVersion6OrLater() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  return ::GetVersionExW(&version) && version.dwMajorVersion >= 6;
}

}  // namespace

SkinResources* SkinResources::GetInstance() {
  return base::Singleton<SkinResources>::get();
}

SkinResources::SkinResources() = default;

// The images and slides hold GDI+ bitmaps, so they are freed here while GDI+ still runs, before
// GdiplusShutdown.
SkinResources::~SkinResources() {
  images_.clear();
  slides_.clear();
  if (gdiplus_token_) gdip::GdiplusShutdown(gdiplus_token_);
}

bool SkinResources::StartGdiPlus() {
  // Once a token is held a repeat call does nothing; a failed start leaves the token 0, so a later
  // call tries again.
  if (gdiplus_token_) return true;
  Gdiplus::GdiplusStartupInput input;
  const Gdiplus::Status status = gdip::GdiplusStartup(&gdiplus_token_, &input, nullptr);
  if (status != Gdiplus::Ok) {
    LOG(ERROR) << "GdiplusStartup failed, status " << status;
    gdiplus_token_ = 0;
    return false;
  }
  return true;
}

bool SkinResources::Load(HMODULE module) {
  // A repeat call keeps the first module and does no further work.
  if (loaded_) return true;
  module_ = module;
  slide_count_ = SlideCount(module);
  // Only logged; apart from the first window's images, nothing is decoded here.
  int images = 0;
  for (int id : kImageIds) {
    if (HasImage(module, id)) ++images;
  }
  // Made now, before the first window exists, so that its first paint is
  // whole; the page backgrounds, pictures and slides wait until a page
  // draws them.
  for (int id : setup::kFirstWindowImageIds) images_.emplace(id, LoadSkinImage(module, id));
  LoadFonts();
  // Both sizes come from the same icon resource.
  small_icon_.Set(static_cast<HICON>(
      ::LoadImageW(module, MAKEINTRESOURCEW(IDI_SETUP), IMAGE_ICON, 16, 16, 0)));
  big_icon_.Set(static_cast<HICON>(
      ::LoadImageW(module, MAKEINTRESOURCEW(IDI_SETUP), IMAGE_ICON, 32, 32, 0)));
  // Published last: from here on other threads decode from |module_|.
  {
    // Image and slides read images_ only after seeing loaded_ true under this lock, so the entries
    // written above are complete before any other thread reaches them.
    std::lock_guard<std::mutex> hold(lock_);
    loaded_ = true;
  }
  LOG(INFO) << "skin loaded: " << images << " images, " << slide_count_ << " slides";
  return true;
}

void SkinResources::LoadFonts() {
  struct Spec {
    SkinFont font;
    int old_height;
    int weight;  // 0: the face's default
    bool underline;
  };
  // The heights are for old systems only; on version 6 and later every font uses the one
  // DPI-derived height instead.
  const Spec specs[] = {
      {SkinFont::kTitle, 14, FW_BOLD, false},  {SkinFont::kSecondBold, 14, FW_BOLD, false},
      {SkinFont::kBody, 14, FW_NORMAL, false}, {SkinFont::kSmall, 13, 0, false},
      {SkinFont::kLink, 14, 0, false},         {SkinFont::kLinkHover, 14, 0, true},
  };
  const bool modern = IsVersion6OrLater();
  const int modern_height = YaHeiFontHeight(ScreenDpiY());
  for (const Spec& spec : specs) {
    // The small font keeps its own weight on old systems too (none given).
    const int weight = spec.font == SkinFont::kSmall && !modern ? FW_NORMAL : spec.weight;
    // Indexed by the enum's value, so the order of |specs| does not matter.
    fonts_[static_cast<int>(spec.font)].Set(::CreateFontW(
        modern ? modern_height : spec.old_height, 0, 0, 0, weight, FALSE,
        spec.underline, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
        modern ? L"Microsoft YaHei" : L"Tahoma"));
  }
}

const SkinImage* SkinResources::Image(int id) const {
  std::lock_guard<std::mutex> hold(lock_);
  // An id outside kImageIds gives null without touching images_, so no unlisted resource is
  // decoded or cached.
  const bool known =
      std::find(std::begin(kImageIds), std::end(kImageIds), id) != std::end(kImageIds);
  if (!loaded_ || !known) return nullptr;
  auto it = images_.find(id);
  // A missing resource is cached as an empty image, so later calls return null without searching
  // the module again.
  if (it == images_.end()) it = images_.emplace(id, LoadSkinImage(module_, id)).first;
  return it->second ? &it->second : nullptr;
}

const std::vector<SkinImage>& SkinResources::slides() const {
  std::lock_guard<std::mutex> hold(lock_);
  // The flag is set before decoding, so no later call retries, even for slides that came out
  // empty. Slide i is PNG resource IDB_SLIDE_FIRST + i: a count of 3 reads that id and the two
  // after it.
  if (loaded_ && !slides_decoded_) {
    slides_decoded_ = true;
    for (int i = 0; i < slide_count_; ++i)
      slides_.push_back(LoadPng(module_, IDB_SLIDE_FIRST + i));
  }
  return slides_;
}

void DrawSkinImagePart(Gdiplus::GpGraphics* graphics, const SkinImage* image,
                       const RECT& dest, const RECT& source) {
  // A null graphics, a null image or an image without a bitmap draws nothing.
  if (!graphics || !image || !*image) return;
  Gdiplus::GpImageAttributes* raw = nullptr;
  gdip::GdipCreateImageAttributes(&raw);
  ScopedGpImageAttributes attributes(raw);
  // Mirrored edges keep stretched strips from fading at their borders.
  if (attributes) {
    gdip::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY,
                                         0, FALSE);
  }
  // Parts are laid edge to edge: smoothing across their edges would leave
  // seams between them.
  gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
  // Both modes stay set on |graphics| after this call, so later draws on it use them too.
  gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
  // The rectangles' edges become origins and sizes: source {10, 0, 30, 8} reads a 20 by 8 block at
  // (10, 0).
  gdip::GdipDrawImageRectRectI(graphics, image->bitmap.get(), dest.left, dest.top,
                               dest.right - dest.left, dest.bottom - dest.top,
                               source.left, source.top, source.right - source.left,
                               source.bottom - source.top, Gdiplus::UnitPixel,
                               attributes.get(), nullptr, nullptr);
}

void DrawSkinImage(Gdiplus::GpGraphics* graphics, const SkinImage* image,
                   const RECT& dest, float opacity) {
  // Opacity of 0 or less returns early; 1 or more draws without a color matrix.
  if (!graphics || !image || !*image || opacity <= 0.0f) return;
  Gdiplus::GpImageAttributes* raw = nullptr;
  gdip::GdipCreateImageAttributes(&raw);
  ScopedGpImageAttributes attributes(raw);
  if (attributes) {
    gdip::GdipSetImageAttributesWrapMode(attributes.get(), Gdiplus::WrapModeTileFlipXY,
                                         0, FALSE);
    if (opacity < 1.0f) {
      Gdiplus::ColorMatrix matrix = {};
      // An identity matrix with only the alpha term scaled: at 0.5 every pixel's alpha is halved
      // and its colors are untouched.
      for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
      matrix.m[3][3] = opacity;
      gdip::GdipSetImageAttributesColorMatrix(attributes.get(),
                                              Gdiplus::ColorAdjustTypeDefault, TRUE,
                                              &matrix, nullptr,
                                              Gdiplus::ColorMatrixFlagsDefault);
    }
  }
  // The whole image is the source, stretched to fill |dest|.
  gdip::GdipDrawImageRectRectI(graphics, image->bitmap.get(), dest.left, dest.top,
                               dest.right - dest.left, dest.bottom - dest.top, 0, 0,
                               image->width, image->height, Gdiplus::UnitPixel,
                               attributes.get(), nullptr, nullptr);
}

void DrawSkinImage(Gdiplus::GpGraphics* graphics, int id, const RECT& dest,
                   float opacity) {
  DrawSkinImage(graphics, SkinResources::GetInstance()->Image(id), dest, opacity);
}

void DrawSkinImageScaled(Gdiplus::GpGraphics* graphics, int id, int x, int y,
                         float opacity) {
  const SkinImage* image = SkinResources::GetInstance()->Image(id);
  if (!image) return;
  // The image's own size passes through ScaleX and ScaleY to give the destination's width and
  // height from (x, y).
  const RECT dest = {x, y, x + ScaleX(image->width), y + ScaleY(image->height)};
  DrawSkinImage(graphics, image, dest, opacity);
}

}  // namespace ui
