#ifndef BASE_OS_VERSION_WIN_H_
#define BASE_OS_VERSION_WIN_H_

namespace base {

// The Windows version this process runs on, read once (GetVersionExW) and
// kept for the process's life. Thread-safe.
struct OsVersion {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned service_pack_major = 0;

  bool IsXp() const { return major == 5 && minor == 1; }
  bool IsWindows7() const { return major == 6 && minor == 1; }
};
const OsVersion& GetOsVersion();

}  // namespace base

#endif  // BASE_OS_VERSION_WIN_H_
