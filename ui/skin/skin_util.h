#ifndef UI_SKIN_SKIN_UTIL_H_
#define UI_SKIN_SKIN_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <string>

namespace ui {

// The setup's message box: the skinned dialog when the skin is loaded, else
// the system message box (system-modal). "[ProductName]" in either text is
// shown as the product name. Returns IDOK, IDCANCEL, IDYES, ...
int SkinMessageBox(const std::wstring& text, const std::wstring& caption,
                   HWND owner, UINT type);

// The "install file failed" error with its feedback link.
int ShowInstallFileError(HWND owner);

// Progress reporting for installation tasks on any thread: they only touch
// the progress state and send or post messages to the UI windows.
//
// Stores the progress page's title and tells the page; null is ignored.
void SetProgressTitle(const wchar_t* text);
// Starts stage 7 (removing), 9 (extracting) or 11 (registering).
void BeginProgressStage(int stage);
// Moves the bar (or the notify window's progress) to |done| of |total| of
// the current stage.
void ReportProgress(uint32_t done, uint32_t total);
// Kind 1 progress (0-30000), 2 completed, 3 failed; only in notify mode.
void NotifyExternalWindow(int kind, uint32_t value);

}  // namespace ui

#endif  // UI_SKIN_SKIN_UTIL_H_
