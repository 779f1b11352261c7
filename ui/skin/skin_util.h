#ifndef UI_SKIN_SKIN_UTIL_H_
#define UI_SKIN_SKIN_UTIL_H_

#include <windows.h>

#include <cstdint>
#include <string>

namespace ui {

// The caption of every window and question of the setup, and of the
// uninstaller's.
inline constexpr wchar_t kSetupCaption[] = L"[ProductName] 安装向导";
inline constexpr wchar_t kUninstallerCaption[] = L"[ProductName] 卸载";

// |text| with every "[ProductName]" replaced by the product's name.
std::wstring WithProductName(std::wstring text);

// A link shown below a message box's text (the skinned box only).
struct MessageBoxLink {
  std::wstring text;
  // A web page opened with the shell, or "cleanmgr.exe", which is started.
  std::wstring target;
};

// The setup's message box: the skinned dialog (owned by |owner|) when the
// skin's frame is loaded, else the system message box (system-modal). "[ProductName]" in either text is
// shown as the product name; the text is cut to 781 characters, the caption
// to 261. Runs modally on the calling thread. Returns IDOK, IDCANCEL,
// IDYES, ... In a silent run with /suppressmsgboxes ("InstallMode" Silent,
// "SuppressMsgBoxes" non-zero) nothing is shown: the text and the answer
// taken (unattended_answer.h) are logged and that answer is returned.
int SkinMessageBox(const std::wstring& text, const std::wstring& caption,
                   HWND owner, UINT type);
// The same with a link below the text. The system message box has no room
// for one: there the link is only written to the log.
int SkinMessageBox(const std::wstring& text, const std::wstring& caption,
                   HWND owner, UINT type, const MessageBoxLink& link);

// The continue/cancel question of the setup: 1 continue, 2 cancel. The
// skinned prompt when the skin is loaded; else the system message box with
// OK and cancel (system-modal), where "「继续」" in the text reads "「确定」".
// With /suppressmsgboxes in a silent run: logged, and continue is taken.
int SkinContinuePrompt(const std::wstring& text);
// The same under another caption (the uninstaller's).
int SkinContinuePrompt(const std::wstring& text, const std::wstring& caption);

// The progress page, which owns the installation's message boxes; null when
// the flow has none (silent runs).
HWND ProgressPageWindow();

// The "install file failed" error with its feedback link.
int ShowInstallFileError(HWND owner);

// Progress reporting for installation tasks on any thread: they only touch
// the process-wide progress state (stage, bar window, idle-animation
// position, stage-change count, the position reported last) and post
// messages to the UI windows, whose threads do every drawing. None of them
// waits for the UI thread, so a page that is busy or stalled never holds
// the installation up.
//
// Stores the progress page's title in "ProcressTitle" and tells the page
// ("InstallProgressDialogHandle") with WM_SETUP_PROGRESS_TITLE; null is
// ignored.
void SetProgressTitle(const wchar_t* text);
// Starts stage 7 (removing), 9 (extracting) or 11 (registering) and moves
// the bar to 0. The first stage keeps what the idle animation showed as its
// own first part; every later stage starts from nothing.
void BeginProgressStage(int stage);
// Moves the bar to |done| of |total| of the current stage, or in notify
// mode ("NotifyMode" non-zero) sends the overall value to the notify
// window instead (WM_COPYDATA, so that one call waits for its receiver).
// The bar's position is kept as the one reported last and the bar is told
// with a posted WM_SETUP_PROGRESS_REPORTED, once until it has taken it: a
// quick run of reports costs the UI thread one paint, and the bar always
// ends at the last one.
void ReportProgress(uint32_t done, uint32_t total);
// UI thread, the bar on WM_SETUP_PROGRESS_REPORTED: the position reported
// last; a report after this call tells the bar again.
uint32_t TakeReportedPosition();

// The progress page's bar while the page exists (null when it goes); it
// receives WM_SETUP_PROGRESS_REPORTED.
void SetProgressBarWindow(HWND bar);
// The stage begun last; 0 before the first.
int GetProgressStage();
// Where the progress page's idle animation has taken the bar (0..30000).
void SetIdleProgressPosition(uint32_t position);
uint32_t GetIdleProgressPosition();

// Notify-window kinds: progress (value 0..30000), completed and failed
// (value 0).
inline constexpr int kNotifyProgress = 1;
inline constexpr int kNotifyCompleted = 2;
inline constexpr int kNotifyFailed = 3;
// Sends WM_COPYDATA (no sender window; dwData = |kind|, four bytes holding
// |value|) to the window in "NotifyWindowsHandle", if that is set.
void NotifyExternalWindow(int kind, uint32_t value);

// Tells the progress page ("InstallProgressDialogHandle": posted
// WM_SETUP_PROGRESS_DONE or WM_SETUP_PROGRESS_FAIL, so the caller never
// waits for the UI thread) and, in notify mode, the notify window (kind
// completed or failed, value 0) that the installation has ended.
void AnnounceInstallEnd(bool completed);

}  // namespace ui

#endif  // UI_SKIN_SKIN_UTIL_H_
