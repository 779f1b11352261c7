/*
 * On this platform every type yields the default pump, so kUI behaves exactly like kDefault.
 */
#include "base/message_pump.h"
#include "base/message_pump_default.h"

namespace base {

std::unique_ptr<MessagePump> MessagePump::Create(Type) {
  return std::make_unique<MessagePumpDefault>();
}

}  // namespace base
