#include "base/message_pump_ui_win.h"

#include "base/logging.h"

namespace base {

namespace {

const wchar_t kWindowClass[] = L"Orvane_MessagePumpWindow";
constexpr UINT kMsgHaveWork = WM_USER + 1;
constexpr UINT_PTR kDelayedWorkTimer = 1;

ATOM RegisterPumpWindowClass(WNDPROC proc) {
  static const ATOM atom = [proc] {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof(window_class);
    window_class.lpfnWndProc = proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&window_class);
  }();
  return atom;
}

}  // namespace

MessagePumpForUI::MessagePumpForUI() {
  RegisterPumpWindowClass(&WndProcThunk);
  message_hwnd_ = ::CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 0, 0,
                                    HWND_MESSAGE, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
  CHECK(message_hwnd_) << "cannot create the message window, ErrorID = "
                       << ::GetLastError();
  ::SetWindowLongPtrW(message_hwnd_, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(this));
}

MessagePumpForUI::~MessagePumpForUI() {
  ::KillTimer(message_hwnd_, kDelayedWorkTimer);
  ::DestroyWindow(message_hwnd_);
}

void MessagePumpForUI::Run(Delegate* delegate) {
  RunState state{delegate, false};
  RunState* const outer = state_;
  state_ = &state;
  DoRunLoop();
  state_ = outer;
}

void MessagePumpForUI::Quit() {
  if (state_) state_->should_quit = true;
}

void MessagePumpForUI::ScheduleWork() {
  if (::InterlockedExchange(reinterpret_cast<volatile LONG*>(&have_work_), 1))
    return;
  if (!::PostMessageW(message_hwnd_, kMsgHaveWork, 0, 0)) {
    // The queue is full: give up the flag so a later post tries again.
    have_work_ = 0;
  }
}

void MessagePumpForUI::ScheduleDelayedWork(TimeTicks delayed_work_time) {
  delayed_work_time_ = delayed_work_time;
  // The timer only matters while a native modal loop runs; our own loop
  // wakes through the wait's timeout.
  UINT delay = MillisecondsUntilDelayedWork();
  if (delay < USER_TIMER_MINIMUM) delay = USER_TIMER_MINIMUM;
  ::SetTimer(message_hwnd_, kDelayedWorkTimer, delay, nullptr);
}

LRESULT CALLBACK MessagePumpForUI::WndProcThunk(HWND hwnd, UINT message,
                                                WPARAM wparam, LPARAM lparam) {
  auto* pump = reinterpret_cast<MessagePumpForUI*>(
      ::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (pump && message == kMsgHaveWork) {
    pump->HandleWorkMessage();
    return 0;
  }
  if (pump && message == WM_TIMER && wparam == kDelayedWorkTimer) {
    pump->HandleTimerMessage();
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wparam, lparam);
}

void MessagePumpForUI::DoRunLoop() {
  for (;;) {
    bool more_work = ProcessNextWindowsMessage();
    if (state_->should_quit) break;
    more_work |= state_->delegate->DoWork();
    if (state_->should_quit) break;
    more_work |= state_->delegate->DoDelayedWork(&delayed_work_time_);
    if (state_->should_quit) break;
    if (more_work) continue;
    more_work = state_->delegate->DoIdleWork();
    if (state_->should_quit) break;
    if (more_work) continue;
    WaitForWork();
  }
}

void MessagePumpForUI::WaitForWork() {
  const DWORD delay = MillisecondsUntilDelayedWork();
  const DWORD result = ::MsgWaitForMultipleObjectsEx(
      0, nullptr, delay, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (result == WAIT_OBJECT_0) {
    // A sent message wakes us without being in the queue; PeekMessage
    // dispatches it. If nothing is there, yield instead of spinning.
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) ::Sleep(0);
  }
}

bool MessagePumpForUI::ProcessNextWindowsMessage() {
  MSG msg;
  if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    // Someone called PostQuitMessage: end this run and keep the quit in
    // the queue for the runs around it.
    state_->should_quit = true;
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (msg.message == kMsgHaveWork && msg.hwnd == message_hwnd_) {
    // Our own wake-up: the work itself runs in DoRunLoop.
    have_work_ = 0;
    return true;
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
  return true;
}

void MessagePumpForUI::HandleWorkMessage() {
  // Reached only when a native modal loop dispatched our wake-up.
  have_work_ = 0;
  if (!state_) return;
  if (state_->delegate->DoWork()) ScheduleWork();
}

void MessagePumpForUI::HandleTimerMessage() {
  ::KillTimer(message_hwnd_, kDelayedWorkTimer);
  if (!state_) return;
  state_->delegate->DoDelayedWork(&delayed_work_time_);
  if (delayed_work_time_ != TimeTicks()) ScheduleDelayedWork(delayed_work_time_);
}

DWORD MessagePumpForUI::MillisecondsUntilDelayedWork() const {
  if (delayed_work_time_ == TimeTicks()) return INFINITE;
  const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(
      delayed_work_time_ - NowTicks());
  return remaining.count() > 0 ? static_cast<DWORD>(remaining.count()) : 0;
}

}  // namespace base
