#ifndef FUZZ_FUZZ_SUPPORT_H_
#define FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/logging.h"

namespace fuzz {

// A failed safety property: printed and the run aborted, so libFuzzer keeps
// the input that broke it.
#define FUZZ_CHECK(condition)                                              \
  do {                                                                     \
    if (!(condition)) {                                                    \
      std::fprintf(stderr, "fuzz property failed: %s\n", #condition);      \
      std::abort();                                                        \
    }                                                                      \
  } while (false)

inline std::string_view AsText(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// The readers log their complaints; millions of runs must not write them.
inline void SilenceLogging() {
  static const bool silenced = [] {
    logging::SetLogMessageHandler(
        [](int, const char*, int, size_t, const std::string&) { return true; });
    return true;
  }();
  (void)silenced;
}

}  // namespace fuzz

#endif  // FUZZ_FUZZ_SUPPORT_H_
