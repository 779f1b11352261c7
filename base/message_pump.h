#ifndef BASE_MESSAGE_PUMP_H_
#define BASE_MESSAGE_PUMP_H_

#include <memory>

#include "base/time.h"

namespace base {

// Waits for work and hands it to its delegate (the message loop). Run() may
// be nested; Quit() ends the innermost Run().
class MessagePump {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // Each returns true if it did something, so the pump loops again
    // instead of sleeping.
    virtual bool DoWork() = 0;
    // Sets |*next_delayed_work_time| to the next due time, or to a null
    // TimeTicks when no delayed work is left.
    virtual bool DoDelayedWork(TimeTicks* next_delayed_work_time) = 0;
    virtual bool DoIdleWork() = 0;
  };

  enum class Type { kDefault, kUI };

  // The UI pump pumps native window messages on Windows; elsewhere both
  // types are the default pump.
  static std::unique_ptr<MessagePump> Create(Type type);

  virtual ~MessagePump() = default;
  virtual void Run(Delegate* delegate) = 0;
  virtual void Quit() = 0;
  // Thread-safe: wakes the pump so DoWork runs soon.
  virtual void ScheduleWork() = 0;
  // Loop thread only: DoDelayedWork must run by |delayed_work_time|.
  virtual void ScheduleDelayedWork(TimeTicks delayed_work_time) = 0;
};

}  // namespace base

#endif  // BASE_MESSAGE_PUMP_H_
