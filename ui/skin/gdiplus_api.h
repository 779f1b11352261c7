#ifndef UI_SKIN_GDIPLUS_API_H_
#define UI_SKIN_GDIPLUS_API_H_

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

// The GDI+ calls the skin makes, each with the signature of the flat API
// function of the same name, reached through gdiplus.dll of the system
// folder (base::SystemLibrary) instead of the import table, which a DLL
// planted beside the program could serve. The library is loaded on the
// first call and kept for the process's life, as an import would be: GDI+
// is shut down at exit, after the windows that draw with it.
//
// When gdiplus.dll or one of these functions is missing (logged once, with
// the error number) every call does nothing and returns
// Gdiplus::GdiplusNotInitialized, which callers treat as GDI+ not started:
// the skin does not load and the system's message box asks instead.
// Thread-safe.
namespace ui::gdip {

Gdiplus::Status GdiplusStartup(ULONG_PTR* token, const Gdiplus::GdiplusStartupInput* input,
                               Gdiplus::GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

Gdiplus::GpStatus GdipCreateBitmapFromStream(IStream* stream, Gdiplus::GpBitmap** bitmap);
Gdiplus::GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride,
                                            Gdiplus::PixelFormat format, BYTE* scan0,
                                            Gdiplus::GpBitmap** bitmap);
Gdiplus::GpStatus GdipGetImageWidth(Gdiplus::GpImage* image, UINT* width);
Gdiplus::GpStatus GdipGetImageHeight(Gdiplus::GpImage* image, UINT* height);
Gdiplus::GpStatus GdipBitmapGetPixel(Gdiplus::GpBitmap* bitmap, INT x, INT y,
                                     Gdiplus::ARGB* color);
Gdiplus::GpStatus GdipDisposeImage(Gdiplus::GpImage* image);

Gdiplus::GpStatus GdipCreateFromHDC(HDC dc, Gdiplus::GpGraphics** graphics);
Gdiplus::GpStatus GdipDeleteGraphics(Gdiplus::GpGraphics* graphics);
Gdiplus::GpStatus GdipSetInterpolationMode(Gdiplus::GpGraphics* graphics,
                                           Gdiplus::InterpolationMode mode);
Gdiplus::GpStatus GdipSetPixelOffsetMode(Gdiplus::GpGraphics* graphics,
                                         Gdiplus::PixelOffsetMode mode);
Gdiplus::GpStatus GdipDrawImageRectRectI(Gdiplus::GpGraphics* graphics, Gdiplus::GpImage* image,
                                         INT dst_x, INT dst_y, INT dst_width, INT dst_height,
                                         INT src_x, INT src_y, INT src_width, INT src_height,
                                         Gdiplus::GpUnit unit,
                                         const Gdiplus::GpImageAttributes* attributes,
                                         Gdiplus::DrawImageAbort callback, VOID* callback_data);

Gdiplus::GpStatus GdipCreateImageAttributes(Gdiplus::GpImageAttributes** attributes);
Gdiplus::GpStatus GdipSetImageAttributesWrapMode(Gdiplus::GpImageAttributes* attributes,
                                                 Gdiplus::WrapMode wrap, Gdiplus::ARGB color,
                                                 BOOL clamp);
Gdiplus::GpStatus GdipSetImageAttributesColorMatrix(Gdiplus::GpImageAttributes* attributes,
                                                    Gdiplus::ColorAdjustType type, BOOL enable,
                                                    const Gdiplus::ColorMatrix* matrix,
                                                    const Gdiplus::ColorMatrix* gray_matrix,
                                                    Gdiplus::ColorMatrixFlags flags);
Gdiplus::GpStatus GdipDisposeImageAttributes(Gdiplus::GpImageAttributes* attributes);

}  // namespace ui::gdip

#endif  // UI_SKIN_GDIPLUS_API_H_
