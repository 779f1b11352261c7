#ifndef SETUP_SETUP_LOGGING_H_
#define SETUP_SETUP_LOGGING_H_

namespace setup {

// Opens kSetupLogFileName in "LogPath" (appending, shared by every setup
// process through a system-wide lock), mirrored to the debugger output and
// standard error, with debug assertions off and every line prefix on.
// Returns false if the file cannot be opened; logging then goes on without
// it.
bool InitSetupLogging();

}  // namespace setup

#endif  // SETUP_SETUP_LOGGING_H_
