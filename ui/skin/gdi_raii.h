#ifndef UI_SKIN_GDI_RAII_H_
#define UI_SKIN_GDI_RAII_H_

#include <windows.h>

#include "base/scoped_handle_win.h"

namespace ui {

// GDI objects made with Create*(): bitmaps, fonts, brushes, regions.
template <class T>
struct GdiObjectTraits {
  using Handle = T;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteObject(h); }
};
using ScopedBitmap = base::GenericScopedHandle<GdiObjectTraits<HBITMAP>>;
using ScopedFont = base::GenericScopedHandle<GdiObjectTraits<HFONT>>;
using ScopedBrush = base::GenericScopedHandle<GdiObjectTraits<HBRUSH>>;
using ScopedRegion = base::GenericScopedHandle<GdiObjectTraits<HRGN>>;

// Memory device contexts from CreateCompatibleDC().
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DeleteDC(h); }
};
using ScopedMemoryDc = base::GenericScopedHandle<MemoryDcTraits>;

// Icons from LoadImage() with a size (not shared).
struct IconTraits {
  using Handle = HICON;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static void Close(Handle h) { ::DestroyIcon(h); }
};
using ScopedIcon = base::GenericScopedHandle<IconTraits>;

// A window's device context from GetDC(), released on scope exit.
class ScopedWindowDc {
 public:
  explicit ScopedWindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
  ~ScopedWindowDc() {
    if (dc_) ::ReleaseDC(window_, dc_);
  }
  ScopedWindowDc(const ScopedWindowDc&) = delete;
  ScopedWindowDc& operator=(const ScopedWindowDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects an object into a DC for the scope, then puts the previous back.
class ScopedSelectObject {
 public:
  ScopedSelectObject(HDC dc, HGDIOBJ object)
      : dc_(dc), previous_(object ? ::SelectObject(dc, object) : nullptr) {}
  ~ScopedSelectObject() {
    if (previous_) ::SelectObject(dc_, previous_);
  }
  ScopedSelectObject(const ScopedSelectObject&) = delete;
  ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace ui

#endif  // UI_SKIN_GDI_RAII_H_
