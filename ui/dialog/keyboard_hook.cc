/*
 * Offers key messages to the registered modeless pages through one get-message hook.
 * RegisterKeyboardHookWindow installs the hook for the calling thread on its first call and
 * appends each window it is given. GetMessageHook hands each removed key message to the windows in
 * registration order.
 */
#include "ui/dialog/keyboard_hook.h"

#include <vector>

#include "base/logging.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "ui/dialog/page_util.h"

namespace ui {

namespace {

struct HookRegistry {
  HHOOK hook = nullptr;
  std::vector<HWND> windows;
};

HookRegistry& Registry() {
  static HookRegistry registry;
  return registry;
}

BOOL CALLBACK InvalidateChild(HWND child, LPARAM) {
  ::InvalidateRect(child, nullptr, TRUE);
  return TRUE;
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  auto* message = reinterpret_cast<MSG*>(lparam);
  // Only messages being removed from the queue are offered, so a peek that does not remove a
  // message is not handled twice.
  if (code >= 0 && wparam == PM_REMOVE && message->message >= WM_KEYDOWN &&
      message->message <= 0x0108) {
    for (HWND window : Registry().windows) {
      if (message->message == WM_SYSKEYDOWN || message->message == WM_SYSKEYUP) {
        ::InvalidateRect(window, nullptr, TRUE);
        if (window == setup::WindowFromProperty(setup::kLicenseDialogHandleKey))
          ::EnumChildWindows(window, InvalidateChild, 0);
      }
      if (::IsDialogMessageW(window, message)) {
        // The first window that consumes the message wins; turning it into WM_NULL leaves nothing
        // for the message loop to dispatch.
        message->message = WM_NULL;
        message->wParam = 0;
        message->lParam = 0;
        break;
      }
    }
  }
  return ::CallNextHookEx(Registry().hook, code, wparam, lparam);
}

}  // namespace

void RegisterKeyboardHookWindow(HWND window) {
  HookRegistry& registry = Registry();
  if (!registry.hook) {
    registry.hook = ::SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr,
                                        ::GetCurrentThreadId());
    // On failure the window is still recorded and the hook stays null, so the next registration
    // tries again.
    if (!registry.hook)
      LOG(ERROR) << "keyboard hook failed, ErrorID = " << ::GetLastError();
  }
  registry.windows.push_back(window);
}

}  // namespace ui
