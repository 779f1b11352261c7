#ifndef UI_SKIN_SKIN_REGISTRY_H_
#define UI_SKIN_SKIN_REGISTRY_H_

#include <windows.h>

#include <memory>
#include <vector>

#include "ui/skin/gdi_raii.h"
#include "ui/skin/skin.h"
#include "ui/skin/window_registry.h"

namespace ui {

// What the skin keeps per owner-drawn button.
struct SkinnedButton {
  HWND window = nullptr;
  bool hovering = false;
  bool pressed = false;
  bool is_default = false;
  bool enabled = true;
  bool tracking = false;
  WNDPROC previous = nullptr;
};

// What the skin keeps per skinned top-level window.
struct SkinnedWindow {
  HWND window = nullptr;
  bool framed = false;
  ScopedMemoryDc back_dc;
  ScopedBitmap back_bitmap;
  HGDIOBJ replaced_bitmap = nullptr;  // the DC's own, put back before deleting
  int width = 0;
  int height = 0;
  SkinDrawCallback draw = nullptr;
  ButtonDrawCallback button_draw = nullptr;
  EraseCallback erase = nullptr;
  StaticBackgroundCallback static_background = nullptr;
  WNDPROC previous = nullptr;
  std::vector<SkinnedButton> buttons;
};

// The process-wide list of skinned windows, in attach order. Windows are
// skinned on the threads that own them (the pages on the UI thread,
// message boxes on whichever thread shows them); a record belongs to its
// window's thread, and its buttons are listed before it is registered.
using SkinnedWindowRegistry = WindowRegistry<HWND, SkinnedWindow>;
SkinnedWindowRegistry& SkinRegistry();
SkinnedWindow* FindSkinnedWindow(HWND window);
// The window record holding |button|, and the button's record in it.
SkinnedWindow* FindWindowOfButton(HWND button, SkinnedButton** record);

LRESULT CALLBACK SkinWindowProc(HWND window, UINT message, WPARAM wparam,
                                LPARAM lparam);
LRESULT CALLBACK SkinButtonProc(HWND button, UINT message, WPARAM wparam,
                                LPARAM lparam);

}  // namespace ui

#endif  // UI_SKIN_SKIN_REGISTRY_H_
