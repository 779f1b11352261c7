/*
 * Gives a dialog window its drawn skin and takes it away again. AttachSkin builds one
 * SkinnedWindow record, holding the back-buffer DC and bitmap, the collected push buttons with
 * their previous window procedures, and callbacks. It hands the record to a process-wide registry,
 * then subclasses the buttons and the window and shapes it. DetachSkin undoes the subclassing,
 * frees the buffer and drops the record. The setters and copy and lookup functions find the record
 * by window, or by button, and return false or null when the window is not skinned.
 */
#include "ui/skin/skin.h"

#include <memory>

#include "base/logging.h"
#include "base/message_loop.h"
#include "setup/resource_ids.h"
#include "ui/skin/dpi.h"
#include "ui/skin/gdiplus_raii.h"
#include "ui/skin/skin_layout.h"
#include "ui/skin/skin_registry.h"
#include "ui/skin/skin_resources.h"

namespace ui {

namespace {

// Buttons that LayoutFrame gives the body font; an id the window lacks is skipped.
constexpr int kBodyFontButtons[] = {IDC_PREVIOUS, IDC_INSTALL, IDCANCEL, IDC_NEXT, IDC_FINISH};

// Stretches the frame image over the whole buffer as nine parts with ScaleX(100) x ScaleY(70)
// corners; the small icon at (6, 6) is drawn even when the image or the graphics object tests
// false.
void DrawFrame(HDC dc, HWND window, int width, int height) {
  const SkinImage* frame = SkinResources::GetInstance()->Image(IDB_FRAME);
  ScopedGpGraphics graphics = GraphicsForDc(dc);
  if (frame && *frame && graphics) {
    for (const SliceCopy& copy :
         NineSliceCopies(frame->width, frame->height, width, height, ScaleX(100),
                         ScaleY(70))) {
      // Each part reaches one pixel into the next one, which is drawn over
      // it: the parts' edges then blend with their neighbour, not with
      // white.
      RECT dest = {copy.dest.x, copy.dest.y, copy.dest.x + copy.dest.width,
                   copy.dest.y + copy.dest.height};
      if (dest.right < width) ++dest.right;
      if (dest.bottom < height) ++dest.bottom;
      const RECT source = {copy.source.x, copy.source.y,
                           copy.source.x + copy.source.width,
                           copy.source.y + copy.source.height};
      DrawSkinImagePart(graphics.get(), frame, dest, source);
    }
  }
  HICON icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  if (icon) ::DrawIconEx(dc, 6, 6, icon, 16, 16, 0, nullptr, DI_NORMAL);
}

// The buffer has the client size (client left/top are 0) and is drawn only here, once: white, then
// the frame when framed, then the window's own callback on top.
bool BuildBackBuffer(SkinnedWindow& record) {
  RECT client;
  ::GetClientRect(record.window, &client);
  record.width = client.right;
  record.height = client.bottom;
  ScopedWindowDc window_dc(record.window);
  record.back_dc.Set(::CreateCompatibleDC(window_dc.get()));
  record.back_bitmap.Set(
      ::CreateCompatibleBitmap(window_dc.get(), record.width, record.height));
  if (!record.back_dc.IsValid() || !record.back_bitmap.IsValid()) {
    LOG(ERROR) << "back buffer " << record.width << "x" << record.height
               << " failed, ErrorID = " << ::GetLastError();
    return false;
  }
  HDC dc = record.back_dc.Get();
  // The DC's original bitmap is kept so DetachSkin can select it back before the back bitmap is
  // closed.
  record.replaced_bitmap = ::SelectObject(dc, record.back_bitmap.Get());
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  if (record.framed) DrawFrame(dc, record.window, record.width, record.height);
  if (record.draw) record.draw(dc, record.window);
  return true;
}

// Enumeration callback that keeps only children of class Button (compared case-insensitively)
// whose type is push, default push or owner-draw, so check boxes, radio buttons and group boxes
// stay unskinned. Default and enabled state are read now, before AttachButtons rewrites the type.
BOOL CALLBACK CollectButton(HWND child, LPARAM param) {
  wchar_t class_name[16] = {};
  ::GetClassNameW(child, class_name, 16);
  if (lstrcmpiW(class_name, L"Button") != 0) return TRUE;
  const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
  const LONG_PTR type = style & BS_TYPEMASK;
  if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON && type != BS_OWNERDRAW)
    return TRUE;
  SkinnedButton button;
  button.window = child;
  button.is_default = type == BS_DEFPUSHBUTTON;
  button.enabled = (style & WS_DISABLED) == 0;
  reinterpret_cast<std::vector<SkinnedButton>*>(param)->push_back(button);
  return TRUE;
}

// EnumChildWindows walks every descendant, parents before their children.
void CollectButtons(SkinnedWindow& record) {
  ::EnumChildWindows(record.window, CollectButton,
                     reinterpret_cast<LPARAM>(&record.buttons));
}

// Subclasses each collected button, keeping its previous procedure for DetachSkin, and makes it
// owner-drawn so that its parent is asked to draw it.
void AttachButtons(SkinnedWindow& record) {
  for (SkinnedButton& button : record.buttons) {
    button.previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        button.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinButtonProc)));
    const LONG_PTR style = ::GetWindowLongPtrW(button.window, GWL_STYLE);
    ::SetWindowLongPtrW(button.window, GWL_STYLE, (style & ~BS_TYPEMASK) | BS_OWNERDRAW);
  }
}

void LayoutFrame(const SkinnedWindow& record) {
  HWND window = record.window;
  SkinResources* skin = SkinResources::GetInstance();
  const WPARAM body = reinterpret_cast<WPARAM>(skin->Font(SkinFont::kBody));
  for (int id : kBodyFontButtons) {
    if (HWND control = ::GetDlgItem(window, id)) ::SendMessageW(control, WM_SETFONT, body, TRUE);
  }
  if (HWND close = ::GetDlgItem(window, IDCLOSE)) {
    const SkinImage* image = skin->Image(IDB_CLOSE);
    const int width = image ? ScaleX(image->width) : ScaleX(39);
    const int height = image ? ScaleY(image->height) : ScaleY(20);
    // record.width is the client width that BuildBackBuffer stored, so this must run after it; the
    // close button sits flush right, and ScaleX(-1) puts its top just above the window's top.
    const int close_x = record.width - width;
    ::SetWindowPos(close, nullptr, close_x, ScaleX(-1), width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Minimize is placed only next to an existing close button, one scaled pixel to its left, and
    // the window gains WS_MINIMIZEBOX.
    if (HWND minimize = ::GetDlgItem(window, IDC_MINIMIZE)) {
      const SkinImage* min_image = skin->Image(IDB_MINIMIZE);
      const int min_width = min_image ? ScaleX(min_image->width) : ScaleX(28);
      const int min_height = min_image ? ScaleY(min_image->height) : ScaleY(20);
      ::SetWindowPos(minimize, nullptr, close_x - ScaleX(1) - min_width, ScaleX(-1),
                     min_width, min_height, SWP_NOZORDER | SWP_NOACTIVATE);
      ::SetWindowLongPtrW(window, GWL_STYLE,
                          ::GetWindowLongPtrW(window, GWL_STYLE) | WS_MINIMIZEBOX);
    }
  }
  if (HWND title = ::GetDlgItem(window, IDC_TITLE)) {
    ::SendMessageW(title, WM_SETFONT,
                   reinterpret_cast<WPARAM>(skin->Font(SkinFont::kTitle)), TRUE);
    RECT bounds;
    ::GetWindowRect(window, &bounds);
    // The title's position and the 107-pixel width cut are not DPI-scaled; only its height is.
    const POINT at = record.framed ? POINT{25, 6} : POINT{9, 7};
    // As tall as the title font grows with the DPI: 25 pixels hold it up to
    // 144 DPI and cut it off at 192.
    ::SetWindowPos(title, nullptr, at.x, at.y, bounds.right - bounds.left - 107, ScaleY(25),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// The skin draws the whole window: a system frame (the templates' modal
// frame) would make the client area, which the skin fills and the layout
// measures, smaller than the window the corner region is applied to.
void RemoveSystemFrame(HWND window) {
  // Returns early when no caption, sizing border or edge style is set; otherwise SWP_FRAMECHANGED
  // makes the stripped styles take effect, so the client area grows to the whole window.
  const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
  const LONG_PTR ex_style = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  const LONG_PTR frame = WS_CAPTION | WS_THICKFRAME;  // WS_CAPTION holds WS_BORDER, WS_DLGFRAME
  const LONG_PTR ex_frame =
      WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE;
  if (!(style & frame) && !(ex_style & ex_frame)) return;
  ::SetWindowLongPtrW(window, GWL_STYLE, style & ~frame);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE, ex_style & ~ex_frame);
  ::SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Rejects a null window or one already registered. The order matters: the frame is removed before
// BuildBackBuffer so the buffer covers the whole window, and LayoutFrame runs after the buffer
// because it reads record.width.
bool AttachSkin(HWND window, SkinDrawCallback draw, bool framed) {
  if (!window || FindSkinnedWindow(window)) return false;
  auto owned = std::make_unique<SkinnedWindow>();
  SkinnedWindow& record = *owned;
  record.window = window;
  record.framed = framed;
  record.draw = draw;
  // Other threads look through the buttons to find theirs: the list is
  // complete before the record is shared.
  CollectButtons(record);
  // The registry takes ownership, and |record| still refers to the same heap object; when Add
  // refuses, the record is destroyed and the window is left untouched.
  if (!SkinRegistry().Add(window, std::move(owned))) return false;
  RemoveSystemFrame(window);
  BuildBackBuffer(record);
  AttachButtons(record);
  record.previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinWindowProc)));
  LayoutFrame(record);
  // Framed windows take their shape from the frame image and plain ones from the page background;
  // a null region leaves the window rectangular.
  if (HRGN region = BuildCornerRegion(window, framed ? IDB_FRAME : IDB_PAGE_BACKGROUND)) {
    // The window owns the region from here on.
    ::SetWindowRgn(window, region, TRUE);
  }
  return true;
}

}  // namespace

SkinnedWindowRegistry& SkinRegistry() {
  static SkinnedWindowRegistry registry;
  return registry;
}

SkinnedWindow* FindSkinnedWindow(HWND window) { return SkinRegistry().Find(window); }

// Makes two passes: FindIf picks the window whose button list holds |button|, then that list is
// walked again for the entry. |found| stays null when no skinned window owns the button.
SkinnedWindow* FindWindowOfButton(HWND button, SkinnedButton** found) {
  *found = nullptr;
  SkinnedWindow* owner = SkinRegistry().FindIf([button](const SkinnedWindow& record) {
    for (const SkinnedButton& entry : record.buttons) {
      if (entry.window == button) return true;
    }
    return false;
  });
  if (!owner) return nullptr;
  for (SkinnedButton& entry : owner->buttons) {
    if (entry.window == button) *found = &entry;
  }
  return owner;
}

bool LoadSkin() {
  return SkinResources::GetInstance()->Load(::GetModuleHandleW(nullptr));
}

bool AttachFramedSkin(HWND window, SkinDrawCallback draw) {
  return AttachSkin(window, draw, true);
}

bool AttachPlainSkin(HWND window, SkinDrawCallback draw) {
  return AttachSkin(window, draw, false);
}

// Like the other setters, this works only after Attach*Skin; without a record it returns false and
// changes nothing.
bool UseStandardButtonPainter(HWND window) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  if (!record) return false;
  record->button_draw = PaintStandardButton;
  return true;
}

bool SetSkinEraseCallback(HWND window, EraseCallback erase) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  if (!record) return false;
  record->erase = erase;
  return true;
}

bool SetSkinStaticBackgroundCallback(HWND window, StaticBackgroundCallback paint) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  if (!record) return false;
  record->static_background = paint;
  return true;
}

// Undoes AttachSkin in reverse. The button procedures are restored first, then the original bitmap
// is selected back before the bitmap and the DC are closed, then the window procedure. Remove
// drops the record last, so |record| is not used after it. The window region and the removed frame
// styles stay.
bool DetachSkin(HWND window) {
  SkinnedWindow* found = FindSkinnedWindow(window);
  if (!found) return false;
  SkinnedWindow& record = *found;
  for (const SkinnedButton& button : record.buttons) {
    ::SetWindowLongPtrW(button.window, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(button.previous));
  }
  if (record.back_dc.IsValid() && record.replaced_bitmap)
    ::SelectObject(record.back_dc.Get(), record.replaced_bitmap);
  record.back_bitmap.Close();
  record.back_dc.Close();
  ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(record.previous));
  SkinRegistry().Remove(window);
  return true;
}

// The buffer shares the client's size and origin, so |rect| indexes it directly: rect {10, 20, 60,
// 40} copies 50 x 20 pixels from (10, 20) to the top left of |dc|.
void CopySkinBackground(HWND window, const RECT& rect, HDC dc) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  if (!record || !record->back_dc.IsValid()) return;
  ::BitBlt(dc, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
           record->back_dc.Get(), rect.left, rect.top, SRCCOPY);
}

HDC SkinBackBuffer(HWND window) {
  SkinnedWindow* record = FindSkinnedWindow(window);
  return record ? record->back_dc.Get() : nullptr;
}

void EndNestedRun() {
  // Never the outermost run: that one ends only with the setup.
  base::MessageLoop* loop = base::MessageLoop::current();
  if (loop && loop->IsNested()) loop->Quit();
}

}  // namespace ui
