#ifndef UI_SKIN_MESSAGE_BOX_DIALOG_H_
#define UI_SKIN_MESSAGE_BOX_DIALOG_H_

#include <windows.h>

#include <string>

namespace ui {

// The skinned message box (template IDD_MESSAGE_BOX), modal on the calling thread and
// owned by |owner|. |type| is a message-box type: button set (low four
// bits) and icon style (0x10 error, 0x30 warning, 0x40 information). A
// non-empty |link_text| shows a link under the text that opens
// |link_target| ("cleanmgr.exe" is started and placed under the box).
// Returns IDOK, IDCANCEL, IDYES, ...; the texts are shown as given.
int RunSkinnedMessageBox(HWND owner, const std::wstring& text,
                         const std::wstring& caption, UINT type,
                         const std::wstring& link_text, const std::wstring& link_target);

// The continue/cancel question (template IDD_CONTINUE_PROMPT), modal, without owner:
// 1 to continue, 2 to cancel.
int RunSkinnedContinuePrompt(const std::wstring& text, const std::wstring& caption);

}  // namespace ui

#endif  // UI_SKIN_MESSAGE_BOX_DIALOG_H_
