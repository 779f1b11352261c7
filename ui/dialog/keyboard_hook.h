#ifndef UI_DIALOG_KEYBOARD_HOOK_H_
#define UI_DIALOG_KEYBOARD_HOOK_H_

#include <windows.h>

namespace ui {

// Gives the modeless wizard pages the keyboard handling of dialogs (Tab,
// Enter, Escape, Alt+letter): a get-message hook on the calling (UI)
// thread, installed with the first page, offers every key message to each
// registered page in turn. Alt also repaints the page (and, for the licence
// page, all its controls) so the underlined access keys show.
void RegisterKeyboardHookWindow(HWND window);

}  // namespace ui

#endif  // UI_DIALOG_KEYBOARD_HOOK_H_
