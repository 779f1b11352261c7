/*
 * Loads gdiplus.dll at run time and forwards each wrapper to the function found there. The first
 * call to any wrapper builds one table of all seventeen pointers. If the library or any pointer is
 * missing, no table is kept. Every wrapper then answers GdiplusNotInitialized, except
 * GdiplusShutdown, which does nothing.
 */
#include "ui/skin/gdiplus_api.h"

#include "base/system_library_win.h"

namespace ui::gdip {

namespace {

namespace flat = Gdiplus::DllExports;

// Every function the skin calls, found once in gdiplus.dll.
struct GdiplusFunctions {
  // Declared first so it is built before the members below, whose initialisers call Find on it;
  // members initialise in declaration order.
  base::SystemLibrary library{L"gdiplus.dll"};

  // Every member initialiser below calls this with the export's exact name and its declared type,
  // so a call through the pointer has the signature the GDI+ headers declare.
  template <class Function>
  Function* Find(const char* name) const {
    return library.Find<Function>(name);
  }

  decltype(Gdiplus::GdiplusStartup)* startup =
      Find<decltype(Gdiplus::GdiplusStartup)>("GdiplusStartup");
  decltype(Gdiplus::GdiplusShutdown)* shutdown =
      Find<decltype(Gdiplus::GdiplusShutdown)>("GdiplusShutdown");
  // The Gdip* functions are flat exports declared in Gdiplus::DllExports (aliased as flat above);
  // GdiplusStartup and GdiplusShutdown are declared in Gdiplus itself.
  decltype(flat::GdipCreateBitmapFromStream)* create_bitmap_from_stream =
      Find<decltype(flat::GdipCreateBitmapFromStream)>("GdipCreateBitmapFromStream");
  decltype(flat::GdipCreateBitmapFromScan0)* create_bitmap_from_scan0 =
      Find<decltype(flat::GdipCreateBitmapFromScan0)>("GdipCreateBitmapFromScan0");
  decltype(flat::GdipGetImageWidth)* get_image_width =
      Find<decltype(flat::GdipGetImageWidth)>("GdipGetImageWidth");
  decltype(flat::GdipGetImageHeight)* get_image_height =
      Find<decltype(flat::GdipGetImageHeight)>("GdipGetImageHeight");
  decltype(flat::GdipBitmapGetPixel)* bitmap_get_pixel =
      Find<decltype(flat::GdipBitmapGetPixel)>("GdipBitmapGetPixel");
  decltype(flat::GdipDisposeImage)* dispose_image =
      Find<decltype(flat::GdipDisposeImage)>("GdipDisposeImage");
  decltype(flat::GdipCreateFromHDC)* create_from_hdc =
      Find<decltype(flat::GdipCreateFromHDC)>("GdipCreateFromHDC");
  decltype(flat::GdipDeleteGraphics)* delete_graphics =
      Find<decltype(flat::GdipDeleteGraphics)>("GdipDeleteGraphics");
  decltype(flat::GdipSetInterpolationMode)* set_interpolation_mode =
      Find<decltype(flat::GdipSetInterpolationMode)>("GdipSetInterpolationMode");
  decltype(flat::GdipSetPixelOffsetMode)* set_pixel_offset_mode =
      Find<decltype(flat::GdipSetPixelOffsetMode)>("GdipSetPixelOffsetMode");
  decltype(flat::GdipDrawImageRectRectI)* draw_image_rect_rect =
      Find<decltype(flat::GdipDrawImageRectRectI)>("GdipDrawImageRectRectI");
  decltype(flat::GdipCreateImageAttributes)* create_image_attributes =
      Find<decltype(flat::GdipCreateImageAttributes)>("GdipCreateImageAttributes");
  decltype(flat::GdipSetImageAttributesWrapMode)* set_wrap_mode =
      Find<decltype(flat::GdipSetImageAttributesWrapMode)>("GdipSetImageAttributesWrapMode");
  decltype(flat::GdipSetImageAttributesColorMatrix)* set_color_matrix =
      Find<decltype(flat::GdipSetImageAttributesColorMatrix)>(
          "GdipSetImageAttributesColorMatrix");
  decltype(flat::GdipDisposeImageAttributes)* dispose_image_attributes =
      Find<decltype(flat::GdipDisposeImageAttributes)>("GdipDisposeImageAttributes");

  // True only when all seventeen lookups gave a non-null pointer. A single missing export makes
  // the whole table unused, so no wrapper ever runs against a partial table.
  bool Complete() const {
    return startup && shutdown && create_bitmap_from_stream && create_bitmap_from_scan0 &&
           get_image_width &&
           get_image_height && bitmap_get_pixel && dispose_image && create_from_hdc &&
           delete_graphics && set_interpolation_mode && set_pixel_offset_mode &&
           draw_image_rect_rect && create_image_attributes && set_wrap_mode &&
           set_color_matrix && dispose_image_attributes;
  }
};

// The table, or null when the library or a function is missing. Never
// freed: calls may come until the process ends (see the header).
const GdiplusFunctions* Functions() {
  // A failed load is not retried; later calls keep getting null.
  static const GdiplusFunctions* const functions = [] {
    auto* loaded = new GdiplusFunctions;
    if (loaded->Complete()) return loaded;
    // Deleting the incomplete table also destroys its library member.
    delete loaded;
    // The cast gives both return statements the same type, because the lambda's return type is
    // deduced.
    return static_cast<GdiplusFunctions*>(nullptr);
  }();
  return functions;
}

// Calls |member| of the table with |args|, or answers "not started".
template <auto member, class... Args>
Gdiplus::GpStatus Call(Args... args) {
  const GdiplusFunctions* functions = Functions();
  // The member pointer comes from the template argument at compile time. For example,
  // Call<&GdiplusFunctions::get_image_width>(image, &w) becomes functions->get_image_width(image,
  // &w).
  return functions ? (functions->*member)(args...) : Gdiplus::GdiplusNotInitialized;
}

}  // namespace

Gdiplus::Status GdiplusStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                               Gdiplus::GdiplusStartupOutput* output) {
  // GpStatus is an alias of Status in the GDI+ headers, so the result is returned as is. Without a
  // table the token is not written and GdiplusNotInitialized comes back.
  return Call<&GdiplusFunctions::startup>(token, input, output);
}

void GdiplusShutdown(ULONG_PTR token) {
  // Shutdown returns void, so it cannot go through Call; it is skipped when no table was loaded.
  if (const GdiplusFunctions* functions = Functions()) functions->shutdown(token);
}

Gdiplus::GpStatus GdipCreateBitmapFromStream(IStream* stream, Gdiplus::GpBitmap** bitmap) {
  return Call<&GdiplusFunctions::create_bitmap_from_stream>(stream, bitmap);
}

Gdiplus::GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride,
                                            Gdiplus::PixelFormat format, BYTE* scan0,
                                            Gdiplus::GpBitmap** bitmap) {
  return Call<&GdiplusFunctions::create_bitmap_from_scan0>(width, height, stride, format,
                                                           scan0, bitmap);
}

Gdiplus::GpStatus GdipGetImageWidth(Gdiplus::GpImage* image, UINT* width) {
  return Call<&GdiplusFunctions::get_image_width>(image, width);
}

Gdiplus::GpStatus GdipGetImageHeight(Gdiplus::GpImage* image, UINT* height) {
  return Call<&GdiplusFunctions::get_image_height>(image, height);
}

Gdiplus::GpStatus GdipBitmapGetPixel(Gdiplus::GpBitmap* bitmap, INT x, INT y,
                                     Gdiplus::ARGB* color) {
  // Any failure status reaches the caller unchanged; BuildCornerRegion treats a failure as an
  // opaque pixel.
  return Call<&GdiplusFunctions::bitmap_get_pixel>(bitmap, x, y, color);
}

Gdiplus::GpStatus GdipDisposeImage(Gdiplus::GpImage* image) {
  // GpBitmap derives from GpImage, so bitmaps from both create functions above are released here
  // too.
  return Call<&GdiplusFunctions::dispose_image>(image);
}

Gdiplus::GpStatus GdipCreateFromHDC(HDC dc, Gdiplus::GpGraphics** graphics) {
  // Without a table, *graphics is not written, so read it only after an Ok status.
  return Call<&GdiplusFunctions::create_from_hdc>(dc, graphics);
}

Gdiplus::GpStatus GdipDeleteGraphics(Gdiplus::GpGraphics* graphics) {
  return Call<&GdiplusFunctions::delete_graphics>(graphics);
}

Gdiplus::GpStatus GdipSetInterpolationMode(Gdiplus::GpGraphics* graphics,
                                           Gdiplus::InterpolationMode mode) {
  return Call<&GdiplusFunctions::set_interpolation_mode>(graphics, mode);
}

Gdiplus::GpStatus GdipSetPixelOffsetMode(Gdiplus::GpGraphics* graphics,
                                         Gdiplus::PixelOffsetMode mode) {
  return Call<&GdiplusFunctions::set_pixel_offset_mode>(graphics, mode);
}

Gdiplus::GpStatus GdipDrawImageRectRectI(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image,
                                         INT dst_x, INT dst_y, INT dst_width, INT dst_height,
                                         INT src_x, INT src_y, INT src_width, INT src_height,
                                         Gdiplus::GpUnit unit,
                                         const Gdiplus::GpImageAttributes* attributes,
                                         Gdiplus::DrawImageAbort callback, VOID* callback_data) {
  // The integer-coordinate draw stretches the source rectangle onto the destination rectangle; the
  // callback and its data are passed through untouched.
  return Call<&GdiplusFunctions::draw_image_rect_rect>(
      graphics, image, dst_x, dst_y, dst_width, dst_height, src_x, src_y, src_width,
      src_height, unit, attributes, callback, callback_data);
}

Gdiplus::GpStatus GdipCreateImageAttributes(Gdiplus::GpImageAttributes** attributes) {
  return Call<&GdiplusFunctions::create_image_attributes>(attributes);
}

Gdiplus::GpStatus GdipSetImageAttributesWrapMode(Gdiplus::GpImageAttributes* attributes,
                                                 Gdiplus::WrapMode wrap, Gdiplus::ARGB color,
                                                 BOOL clamp) {
  return Call<&GdiplusFunctions::set_wrap_mode>(attributes, wrap, color, clamp);
}

Gdiplus::GpStatus GdipSetImageAttributesColorMatrix(Gdiplus::GpImageAttributes* attributes,
                                                    Gdiplus::ColorAdjustType type, BOOL enable,
                                                    const Gdiplus::ColorMatrix* matrix,
                                                    const Gdiplus::ColorMatrix* gray_matrix,
                                                    Gdiplus::ColorMatrixFlags flags) {
  return Call<&GdiplusFunctions::set_color_matrix>(attributes, type, enable, matrix,
                                                   gray_matrix, flags);
}

Gdiplus::GpStatus GdipDisposeImageAttributes(Gdiplus::GpImageAttributes* attributes) {
  return Call<&GdiplusFunctions::dispose_image_attributes>(attributes);
}

}  // namespace ui::gdip
