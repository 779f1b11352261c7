#ifndef SETUP_SETUP_LOGGING_H_
#define SETUP_SETUP_LOGGING_H_

namespace setup {

// Opens the log file named by "LogFile" (the /log= switch; its folder is
// created when missing), or else kSetupLogFileName in "LogPath", and
// stores the file it opened in "LogFile". The file is appended to and
// shared by every setup process through a system-wide lock, mirrored to
// the debugger output and standard error, with debug assertions off and
// every line prefix on. Returns false if the file cannot be opened; logging
// then goes on without it (a WARNING line says why).
bool InitSetupLogging();

}  // namespace setup

#endif  // SETUP_SETUP_LOGGING_H_
