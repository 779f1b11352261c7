/*
 * Keeps the run mode in one atomic byte, so any thread reads it without a lock.
 */
#include "setup/run_mode.h"

#include <atomic>

namespace setup {

namespace {
std::atomic<uint8_t> g_run_mode_code{kRunModeUnset};
}  // namespace

void SetRunModeCode(RunModeCode code) { g_run_mode_code = code; }

RunModeCode GetRunModeCode() {
  return static_cast<RunModeCode>(g_run_mode_code.load());
}

}  // namespace setup
