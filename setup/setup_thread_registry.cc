/*
 * Provides the lazily created registry singleton and the per-thread identifier behind
 * CurrentThreadIdentifier.
 */
#include "setup/setup_thread_registry.h"

#include "base/singleton.h"

namespace setup {

namespace {
// Every thread starts at -1, so threads that were never set up report no identifier.
thread_local int g_current_identifier = -1;
}  // namespace

SetupThreadRegistry* SetupThreadRegistry::Get() {
  return base::Singleton<SetupThreadRegistry>::get();
}

void SetCurrentThreadIdentifier(int identifier) {
  g_current_identifier = identifier;
}

int CurrentThreadIdentifier() { return g_current_identifier; }

}  // namespace setup
