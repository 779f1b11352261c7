#ifndef SETUP_EXIT_CODES_H_
#define SETUP_EXIT_CODES_H_

namespace setup {

// Every run that reaches the end of its flow (completed, failed, cancelled
// or rebooting) exits with 0; the outcome travels in the result report.
constexpr int kExitCodeRunEnded = 0;

// The flow never started: its file could not be written, read or
// validated, so there was nothing to run.
constexpr int kExitCodeFlowNotStarted = 2;

// 3 is a failed fatal check (logging::kFatalCheckExitCode).

}  // namespace setup

#endif  // SETUP_EXIT_CODES_H_
