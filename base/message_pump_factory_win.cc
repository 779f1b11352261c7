/*
 * Chooses the pump for a loop type: kUI gets the window-message pump, and any other type gets the
 * condition-variable pump.
 */
#include "base/message_pump.h"
#include "base/message_pump_default.h"
#include "base/message_pump_ui_win.h"

namespace base {

std::unique_ptr<MessagePump> MessagePump::Create(Type type) {
  if (type == Type::kUI) return std::make_unique<MessagePumpForUI>();
  return std::make_unique<MessagePumpDefault>();
}

}  // namespace base
