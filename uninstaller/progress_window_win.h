#ifndef UNINSTALLER_PROGRESS_WINDOW_WIN_H_
#define UNINSTALLER_PROGRESS_WINDOW_WIN_H_

#include <cstdint>
#include <functional>
#include <string>

namespace uninstaller {

// Tells the user how far the removal has come: |done| of |total| steps,
// and the file (or module, or folder) it works on. Callable on any thread.
using ProgressCallback =
    std::function<void(uint32_t done, uint32_t total, const std::wstring& current)>;

// Runs |work| on a thread of its own while this thread shows the
// uninstaller's progress window and pumps its messages: a small skinned
// window (template IDD_UNINSTALL_PROGRESS, the skin's frame) with the
// setup's progress bar (image IDB_PROGRESS_FILL, as on the setup's
// progress page) and, under it, what |work| last reported. |work| reports
// through the callback it is handed; the window follows. Returns once
// |work| has returned; the window is gone by then. The removal cannot be
// stopped halfway, so the window has no cancel. When the thread cannot be
// started, |work| runs here, without a window (logged).
void RunWithProgressWindow(const std::function<void(const ProgressCallback&)>& work);

}  // namespace uninstaller

#endif  // UNINSTALLER_PROGRESS_WINDOW_WIN_H_
