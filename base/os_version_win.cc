/*
 * Reads the version once through a function-local static, whose initialization the language makes
 * thread-safe. If GetVersionExW fails, every field stays zero.
 */
#include "base/os_version_win.h"

#include <windows.h>

namespace base {

const OsVersion& GetOsVersion() {
  static const OsVersion version = [] {
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    OsVersion read;
    if (::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) {
      read.major = info.dwMajorVersion;
      read.minor = info.dwMinorVersion;
      read.service_pack_major = info.wServicePackMajor;
    }
    return read;
  }();
  return version;
}

}  // namespace base
