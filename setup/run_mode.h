#ifndef SETUP_RUN_MODE_H_
#define SETUP_RUN_MODE_H_

#include <cstdint>

namespace setup {

// How this run was started, as the install-result report records it.
enum RunModeCode : uint8_t {
  kRunModeUnset = 0,
  kRunModeNormal = 1,          // interactive wizard
  kRunModeSilent = 2,          // switch "s"
  kRunModeNoInteraction = 4,   // switch "NI" (overrides the two above)
};

// Process-wide; written only during start-up, read from any thread.
void SetRunModeCode(RunModeCode code);
RunModeCode GetRunModeCode();

}  // namespace setup

#endif  // SETUP_RUN_MODE_H_
