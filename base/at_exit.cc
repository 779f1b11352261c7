#include "base/at_exit.h"

#include <utility>

#include "base/logging.h"

namespace base {

namespace {
AtExitManager* g_top_manager = nullptr;
}  // namespace

AtExitManager::AtExitManager() : next_manager_(g_top_manager) {
  g_top_manager = this;
}

AtExitManager::~AtExitManager() {
  CHECK(g_top_manager == this);
  ProcessCallbacksNow();
  g_top_manager = next_manager_;
}

void AtExitManager::RegisterCallback(std::function<void()> callback) {
  CHECK(g_top_manager);
  std::lock_guard<std::mutex> lock(g_top_manager->lock_);
  g_top_manager->callbacks_.push_back(std::move(callback));
}

void AtExitManager::ProcessCallbacksNow() {
  CHECK(g_top_manager);
  // A callback may register further callbacks (a singleton destructor that
  // touches another singleton), so drain until nothing is left.
  for (;;) {
    std::vector<std::function<void()>> callbacks;
    {
      std::lock_guard<std::mutex> lock(g_top_manager->lock_);
      callbacks.swap(g_top_manager->callbacks_);
    }
    if (callbacks.empty()) return;
    for (auto it = callbacks.rbegin(); it != callbacks.rend(); ++it) (*it)();
  }
}

}  // namespace base
