/*
 * Scans a path once, keeping the position just past its last slash or backslash.
 */
#include "base/location.h"

namespace base {

const char* BaseNameOf(const char* path) {
  const char* base_name = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '\\' || *p == '/') base_name = p + 1;
  }
  return base_name;
}

}  // namespace base
