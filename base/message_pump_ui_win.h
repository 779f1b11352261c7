#ifndef BASE_MESSAGE_PUMP_UI_WIN_H_
#define BASE_MESSAGE_PUMP_UI_WIN_H_

#include <windows.h>

#include <atomic>

#include "base/message_pump.h"

namespace base {

// Pumps window messages and the loop's tasks on one thread.
//
// Posted tasks wake the pump with a private message sent to a message-only
// window, so they also run while a native modal loop (a message box, a
// dialog) owns the thread, provided the loop allows nestable tasks there.
// Delayed work wakes the wait through its timeout, and through a timer
// while a native modal loop runs.
class MessagePumpForUI : public MessagePump {
 public:
  MessagePumpForUI();
  ~MessagePumpForUI() override;

  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(TimeTicks delayed_work_time) override;

 private:
  struct RunState {
    Delegate* delegate;
    bool should_quit;
  };

  static LRESULT CALLBACK WndProcThunk(HWND hwnd, UINT message, WPARAM wparam,
                                       LPARAM lparam);
  void DoRunLoop();
  void WaitForWork();
  bool ProcessNextWindowsMessage();
  void HandleWorkMessage();
  void HandleTimerMessage();
  DWORD MillisecondsUntilDelayedWork() const;

  HWND message_hwnd_ = nullptr;
  RunState* state_ = nullptr;
  TimeTicks delayed_work_time_;
  // 1 while a wake-up message is in the queue, so posts don't flood it.
  std::atomic<LONG> have_work_{0};
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_UI_WIN_H_
