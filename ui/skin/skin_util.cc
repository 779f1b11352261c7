/*
 * Shows the setup's message boxes and carries installation progress from the task thread to the
 * progress page. Both kinds of box substitute the product name, cut their texts to the dialog's
 * buffer sizes, and in a suppressed silent run return a logged unattended answer; otherwise they
 * show the skinned dialog when the frame image loads, else the system box. Progress lives in a
 * process-wide singleton of atomics: starting a stage or reporting stores the bar's position and
 * posts WM_SETUP_PROGRESS_REPORTED once, until the bar calls TakeReportedPosition. In notify mode
 * reports go to an external window instead.
 */
#include "ui/skin/skin_util.h"

#include <atomic>
#include <cstddef>
#include <string_view>

#include "base/logging.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "ui/skin/message_box_dialog.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/unattended_answer.h"

namespace ui {

namespace {

// WithProductName swaps every occurrence in a text or caption for setup::kProductName.
constexpr wchar_t kProductNamePlaceholder[] = L"[ProductName]";
// The message box keeps its texts in buffers of these sizes, terminator
// included.
constexpr size_t kTextBufferLength = 782;
constexpr size_t kCaptionBufferLength = 262;

// Shown by ShowInstallFileError, with the feedback link below it.
constexpr wchar_t kInstallFileErrorText[] =
    L"安装文件失败，请尝试手动卸载Lumo或更改安装目录，再执行安装程序，"
    L"错误码：0x00008013。";
constexpr wchar_t kFeedbackLinkText[] = L"反馈问题";
constexpr wchar_t kFeedbackPage[] =
    L"https://support.orvane.example/feedback/vela2013-setup";

// Used only on the system-box path of SkinContinuePrompt, where the first is replaced by the
// second.
constexpr wchar_t kContinueQuote[] = L"「继续」";
constexpr wchar_t kOkQuote[] = L"「确定」";

// The progress state. Written by the installation tasks' thread and read by
// the UI thread's idle-animation timer and bar, hence atomics.
class ProgressState {
 public:
  static ProgressState* Get() { return base::Singleton<ProgressState>::get(); }

  // The stage begun last, read when a report's position is computed.
  std::atomic<int> stage{0};
  std::atomic<HWND> bar{nullptr};
  // Written by the page's idle animation; BeginProgressStage resets it for every stage after the
  // first.
  std::atomic<uint32_t> idle_position{0};
  // Counts stage starts but stops at 1: it serves only to tell the first stage from the later
  // ones.
  std::atomic<int> stage_changes{0};
  // The bar's position as reported last, and whether the bar has been told
  // and not yet taken it.
  std::atomic<uint32_t> reported_position{0};
  std::atomic<bool> bar_told{false};

 private:
  friend class base::Singleton<ProgressState>;
  ProgressState() = default;
};

std::wstring Truncated(std::wstring text, size_t buffer_length) {
  // Keeps buffer_length - 1 characters to leave room for the terminator: an 800-character text
  // with 782 keeps 781.
  if (text.size() >= buffer_length) text.resize(buffer_length - 1);
  return text;
}

// The skinned boxes need the frame image; without it the system's are used.
bool IsSkinFrameLoaded() {
  // Asking for the frame decodes it on first use; before Load has run the answer is null, so the
  // system boxes are used.
  return SkinResources::GetInstance()->Image(IDB_FRAME) != nullptr;
}

// A silent run started with /suppressmsgboxes: no box may wait.
bool MessageBoxesSuppressed() {
  std::string mode;
  int32_t suppress = 0;
  // All four must hold: silent mode alone, or the flag outside silent mode, still shows the box.
  return setup::SetupContext::GetString(setup::kInstallModeKey, &mode) &&
         mode == setup::kInstallModeSilent &&
         setup::SetupContext::GetInt(setup::kSuppressMsgBoxesKey, &suppress) &&
         suppress != 0;
}

int TakeUnattendedAnswer(const UnattendedAnswer& answer) {
  LOG(INFO) << "message box not shown (suppressmsgboxes), answer taken: "
            << answer.name;
  return answer.result;
}

// Posted, never sent: a sent message would hold the installation until the
// UI thread is free to draw. A bar already told takes this position with the
// one it was told about.
void PostBarPosition(uint32_t position) {
  ProgressState* state = ProgressState::Get();
  state->reported_position = position;
  // exchange returns the earlier flag: while a post is pending, the new position is only stored,
  // and the pending message delivers it.
  if (state->bar_told.exchange(true)) return;
  HWND bar = state->bar;
  // With no bar or a failed post the flag goes back to false, so the next report posts again
  // instead of waiting on a message that never comes.
  if (!bar || !::PostMessageW(bar, WM_SETUP_PROGRESS_REPORTED, 0, 0))
    state->bar_told = false;
}

}  // namespace

std::wstring WithProductName(std::wstring text) {
  const std::wstring_view placeholder = kProductNamePlaceholder;
  const std::wstring_view name = setup::kProductName;
  size_t at = 0;
  // The search resumes after the inserted name, so a name containing the placeholder cannot loop
  // forever.
  while ((at = text.find(placeholder, at)) != std::wstring::npos) {
    text.replace(at, placeholder.size(), name);
    at += name.size();
  }
  return text;
}

int SkinMessageBox(const std::wstring& text, const std::wstring& caption,
                   HWND owner, UINT type) {
  return SkinMessageBox(text, caption, owner, type, MessageBoxLink());
}

int SkinMessageBox(const std::wstring& text, const std::wstring& caption,
                   HWND owner, UINT type, const MessageBoxLink& link) {
  // Substitution comes before truncation, so the limit applies to the text as shown.
  const std::wstring shown_text =
      Truncated(WithProductName(text), kTextBufferLength);
  const std::wstring shown_caption =
      Truncated(WithProductName(caption), kCaptionBufferLength);
  // Logged before the suppression check, so silent runs record the text too.
  LOG(INFO) << "message box: " << base::WideToUTF8(shown_text);
  if (MessageBoxesSuppressed()) return TakeUnattendedAnswer(UnattendedAnswerFor(type));
  int answer = 0;
  if (IsSkinFrameLoaded()) {
    answer = RunSkinnedMessageBox(owner, shown_text, shown_caption, type,
                                  link.text, link.target);
  } else {
    if (!link.text.empty()) {
      LOG(INFO) << "message box link not shown: "
                << base::WideToUTF8(link.text) << " -> "
                << base::WideToUTF8(link.target);
    }
    // The caller's type always gets MB_SYSTEMMODAL added.
    answer = ::MessageBoxW(owner, shown_text.c_str(), shown_caption.c_str(),
                           type | MB_SYSTEMMODAL);
  }
  LOG(INFO) << "message box answer: " << answer;
  return answer;
}

int SkinContinuePrompt(const std::wstring& text) {
  return SkinContinuePrompt(text, kSetupCaption);
}

int SkinContinuePrompt(const std::wstring& text, const std::wstring& caption) {
  std::wstring shown_text =
      Truncated(WithProductName(text), kTextBufferLength);
  const std::wstring shown_caption =
      Truncated(WithProductName(caption), kCaptionBufferLength);
  if (MessageBoxesSuppressed()) {
    LOG(INFO) << "message box: " << base::WideToUTF8(shown_text);
    return TakeUnattendedAnswer(UnattendedContinueAnswer());
  }
  if (IsSkinFrameLoaded())
    return RunSkinnedContinuePrompt(shown_text, shown_caption);
  // The system box names its OK button differently.
  const std::wstring_view from = kContinueQuote;
  const std::wstring_view to = kOkQuote;
  // Each search resumes just past the quote inserted last.
  for (size_t at = shown_text.find(from); at != std::wstring::npos;
       at = shown_text.find(from, at + to.size())) {
    shown_text.replace(at, from.size(), to);
  }
  // IDOK maps to 1; every other result, closing the box included, maps to 2.
  return ::MessageBoxW(nullptr, shown_text.c_str(), shown_caption.c_str(),
                       MB_OKCANCEL | MB_SYSTEMMODAL) == IDOK
             ? 1
             : 2;
}

HWND ProgressPageWindow() {
  HWND page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  DCHECK(page);
  return page;
}

int ShowInstallFileError(HWND owner) {
  return SkinMessageBox(kInstallFileErrorText, kSetupCaption, owner,
                        MB_OK | MB_ICONERROR,
                        MessageBoxLink{kFeedbackLinkText, kFeedbackPage});
}

void SetProgressTitle(const wchar_t* text) {
  if (!text) return;
  setup::SetupContext::SetWString(setup::kProcressTitleKey, text);
  HWND page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  // The title is stored first, so the page can read it from the context when the posted message
  // arrives; with no live page only the post is skipped.
  if (page && ::IsWindow(page))
    ::PostMessageW(page, WM_SETUP_PROGRESS_TITLE, 0, 0);
}

void BeginProgressStage(int stage) {
  ProgressState* state = ProgressState::Get();
  // First call: stage_changes goes from 0 to 1 and the idle position is kept. Every later call
  // finds 1, resets idle_position to 0 and leaves the count at 1.
  if (state->stage_changes == 1)
    state->idle_position = 0;
  else
    ++state->stage_changes;
  state->stage = stage;
  // Each new stage starts the bar at 0 of that stage.
  PostBarPosition(0);
}

void ReportProgress(uint32_t done, uint32_t total) {
  ProgressState* state = ProgressState::Get();
  int32_t notify_mode = 0;
  // In notify mode the bar is not updated at all; only the external window hears the progress.
  if (setup::SetupContext::GetInt(setup::kNotifyModeKey, &notify_mode) &&
      notify_mode != 0) {
    NotifyExternalWindow(kNotifyProgress,
                         NotifyWindowProgress(state->stage, done, total).value);
    return;
  }
  // ProgressPagePosition takes the stage, the idle animation's position and done of total and
  // gives the bar's value.
  PostBarPosition(
      ProgressPagePosition(state->stage, state->idle_position, done, total)
          .value);
}

uint32_t TakeReportedPosition() {
  ProgressState* state = ProgressState::Get();
  // Cleared before the position is read: a report after the read tells the
  // bar again.
  state->bar_told = false;
  return state->reported_position;
}

void SetProgressBarWindow(HWND bar) {
  ProgressState* state = ProgressState::Get();
  state->bar = bar;
  // What was posted to an earlier bar went with it.
  state->bar_told = false;
}

int GetProgressStage() { return ProgressState::Get()->stage; }

void SetIdleProgressPosition(uint32_t position) {
  ProgressState::Get()->idle_position = position;
}

uint32_t GetIdleProgressPosition() {
  return ProgressState::Get()->idle_position;
}

void NotifyExternalWindow(int kind, uint32_t value) {
  HWND window = setup::WindowFromProperty(setup::kNotifyWindowsHandleKey);
  if (!window) return;
  COPYDATASTRUCT data = {};
  data.dwData = static_cast<ULONG_PTR>(kind);
  // The four bytes are this call's |value|, which stays valid because SendMessageW returns only
  // after the receiver has handled WM_COPYDATA.
  data.cbData = sizeof(value);
  data.lpData = &value;
  ::SendMessageW(window, WM_COPYDATA, 0,
                 reinterpret_cast<LPARAM>(&data));
}

void AnnounceInstallEnd(bool completed) {
  HWND page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  if (page) {
    const UINT message =
        completed ? WM_SETUP_PROGRESS_DONE : WM_SETUP_PROGRESS_FAIL;
    // A failed post is only logged; the notify window below is still told.
    if (!::PostMessageW(page, message, 0, 0)) {
      LOG(ERROR) << "could not tell the progress page the installation "
                 << (completed ? "completed" : "failed")
                 << ", error " << ::GetLastError();
    }
  }
  int32_t notify_mode = 0;
  // In notify mode the external window is told whether or not a progress page exists.
  if (setup::SetupContext::GetInt(setup::kNotifyModeKey, &notify_mode) &&
      notify_mode != 0) {
    NotifyExternalWindow(completed ? kNotifyCompleted : kNotifyFailed, 0);
  }
}

}  // namespace ui
