/*
 * Declares the condition-variable pump. ScheduleWork, the member meant for other threads, changes
 * signaled_ only under lock_, while keep_running_ and delayed_work_time_ are used by the loop
 * thread.
 */
#ifndef BASE_MESSAGE_PUMP_DEFAULT_H_
#define BASE_MESSAGE_PUMP_DEFAULT_H_

#include <condition_variable>
#include <mutex>

#include "base/message_pump.h"

namespace base {

// Waits on a condition variable; no native messages.
class MessagePumpDefault : public MessagePump {
 public:
  void Run(Delegate* delegate) override;
  void Quit() override;
  void ScheduleWork() override;
  void ScheduleDelayedWork(TimeTicks delayed_work_time) override;

 private:
  bool keep_running_ = true;
  TimeTicks delayed_work_time_;

  std::mutex lock_;
  std::condition_variable wakeup_;
  bool signaled_ = false;
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_DEFAULT_H_
