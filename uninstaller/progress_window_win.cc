/*
 * Shows a modeless skinned progress dialog on the calling thread while the work runs on a worker
 * thread. The worker's callback stores the latest done, total and current values in a
 * mutex-guarded SharedProgress and posts a private message. The dialog procedure finds that state
 * through DWLP_USER, copies it out under the lock and updates the bar and text. Only the newest
 * report is kept, so several posts may show the same values. The calling thread pumps messages
 * until the worker's handle is signalled, then paints the final state and destroys the dialog.
 */
#include "uninstaller/progress_window_win.h"

#include <windows.h>

#include <algorithm>
#include <mutex>

#include "base/logging.h"
#include "base/scoped_handle_win.h"
#include "setup/resource_ids.h"
#include "ui/dialog/page_util.h"
#include "ui/skin/progress_bar.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/setup_messages.h"
#include "ui/skin/skin.h"
#include "ui/skin/skin_resources.h"
#include "ui/skin/skin_util.h"

namespace uninstaller {
namespace {

// Posted by the worker: the latest report waits in the window's state.
constexpr UINT kProgressMessage = WM_APP + 1;

constexpr wchar_t kHeading[] = L"正在卸载[ProductName]，请稍候...";
// The bar's groove, as the progress page's background shows it.
constexpr COLORREF kGrooveColour = RGB(235, 235, 235);

// What the worker reported last, handed to the window's thread.
struct SharedProgress {
  std::mutex lock;
  uint32_t done = 0;
  uint32_t total = 0;
  std::wstring current;
  HWND window = nullptr;  // set before the worker starts, constant then
};

// Passed to the worker by address. Both pointers point at locals of RunWithProgressWindow, which
// does not return before the thread has ended.
struct WorkRequest {
  const std::function<void(const ProgressCallback&)>* work;
  SharedProgress* shared;
};

void DrawGroove(HDC dc, HWND window) {
  HWND bar = ::GetDlgItem(window, IDC_PROGRESS_BAR);
  RECT groove;
  ::GetWindowRect(bar, &groove);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&groove), 2);
  HBRUSH brush = ::CreateSolidBrush(kGrooveColour);
  ::FillRect(dc, &groove, brush);
  ::DeleteObject(brush);
}

void OnInit(HWND window) {
  ui::SetSetupIcons(window);
  ui::AttachFramedSkin(window, DrawGroove);
  ui::UseStandardButtonPainter(window);
  ::SetWindowTextW(window, ui::WithProductName(ui::kUninstallerCaption).c_str());
  ui::SetControlTexts(window, {{IDC_HEADING, kHeading}});
  const WPARAM body = reinterpret_cast<WPARAM>(
      ui::SkinResources::GetInstance()->Font(ui::SkinFont::kBody));
  ::SendDlgItemMessageW(window, IDC_HEADING, WM_SETFONT, body, TRUE);
  ::SendDlgItemMessageW(window, IDC_TEXT, WM_SETFONT, body, TRUE);
  ::EnableWindow(::GetDlgItem(window, IDCLOSE), FALSE);
  HWND bar = ::GetDlgItem(window, IDC_PROGRESS_BAR);
  // The bar's range is 0..kProgressScale, and ShowProgress scales each report into it.
  ui::AttachProgressBar(bar);
  ::SendMessageW(bar, ui::WM_SETUP_PROGRESS_RANGE, 0, ui::kProgressScale);
}

void ShowProgress(HWND window, SharedProgress* shared) {
  uint32_t done, total;
  std::wstring current;
  {
    // Copies under the lock and touches the controls only after releasing it, so the worker never
    // waits on window updates.
    std::lock_guard<std::mutex> hold(shared->lock);
    done = shared->done;
    total = shared->total;
    current = shared->current;
  }
  // Scales done/total into 0..kProgressScale in 64 bits so the product cannot overflow. done is
  // capped at total, and a total of 0 shows 0; for example, 3 of 12 steps puts the bar at a
  // quarter of the scale.
  const uint64_t position =
      total == 0 ? 0 : static_cast<uint64_t>(std::min(done, total)) * ui::kProgressScale / total;
  ::SendDlgItemMessageW(window, IDC_PROGRESS_BAR, ui::WM_SETUP_PROGRESS_POS,
                        static_cast<WPARAM>(position), 0);
  ::SetDlgItemTextW(window, IDC_TEXT, current.c_str());
}

INT_PTR CALLBACK ProgressProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(window, DWLP_USER, lparam);
      OnInit(window);
      return TRUE;
    case kProgressMessage:
      ShowProgress(window,
                   reinterpret_cast<SharedProgress*>(::GetWindowLongPtrW(window, DWLP_USER)));
      return TRUE;
    case WM_COMMAND:
      // Every command but minimize is swallowed and the close button is disabled, so only
      // RunWithProgressWindow ends the dialog.
      if (LOWORD(wparam) == IDC_MINIMIZE) ::ShowWindow(window, SW_MINIMIZE);
      return TRUE;
    case WM_DESTROY:
      ui::DetachSkin(window);
      return TRUE;
  }
  return FALSE;
}

DWORD WINAPI RunWork(void* parameter) {
  // Copies the request at once. The caller's object stays valid anyway, since the caller waits for
  // this thread.
  const WorkRequest request = *static_cast<WorkRequest*>(parameter);
  SharedProgress* shared = request.shared;
  (*request.work)([shared](uint32_t done, uint32_t total, const std::wstring& current) {
    {
      std::lock_guard<std::mutex> hold(shared->lock);
      shared->done = done;
      shared->total = total;
      shared->current = current;
    }
    // window is null when the dialog was not created, or when RunWork runs inline after the thread
    // failed to start. In both cases the values are still stored.
    if (shared->window) ::PostMessageW(shared->window, kProgressMessage, 0, 0);
  });
  return 0;
}

// Pumps this thread's messages until |thread| has ended.
void PumpUntilDone(HANDLE thread) {
  for (;;) {
    const DWORD woken = ::MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT);
    // Returns when the thread handle is signalled or the wait fails; only WAIT_OBJECT_0 + 1, new
    // input in the queue, loops on.
    if (woken != WAIT_OBJECT_0 + 1) return;
    MSG message;
    // Drains the whole queue on each wake, because the wait reports only input that arrived since
    // the last check.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }
}

}  // namespace

void RunWithProgressWindow(const std::function<void(const ProgressCallback&)>& work) {
  SharedProgress shared;
  shared.window =
      ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_UNINSTALL_PROGRESS),
                           nullptr, ProgressProc, reinterpret_cast<LPARAM>(&shared));
  // Without the dialog the work still runs on the worker thread, and its reports are only stored.
  if (!shared.window)
    LOG(ERROR) << "progress window not created, ErrorID = " << ::GetLastError();
  else
    ::ShowWindow(shared.window, SW_SHOW);
  WorkRequest request = {&work, &shared};
  // request and shared live on this stack and the thread reads them until it ends; PumpUntilDone
  // keeps this frame alive until then.
  base::ScopedHandle thread(::CreateThread(nullptr, 0, &RunWork, &request, 0, nullptr));
  if (!thread.IsValid()) {
    LOG(ERROR) << "removal thread not started, ErrorID = " << ::GetLastError()
               << ": removing without the progress window";
    if (shared.window) ::DestroyWindow(shared.window);
    shared.window = nullptr;
    // Runs the work on this thread. With window null, the callback only stores values and posts
    // nothing.
    RunWork(&request);
    return;
  }
  PumpUntilDone(thread.Get());
  // Reports still queued go with the window.
  if (shared.window) {
    // Paints the last stored report before the dialog goes, so the window ends on what the worker
    // reported last.
    ShowProgress(shared.window, &shared);
    ::DestroyWindow(shared.window);
  }
  LOG(INFO) << "progress window closed";
}

}  // namespace uninstaller
