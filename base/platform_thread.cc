#include "base/platform_thread.h"

#include <cstring>

namespace base {

namespace {
// A plain array: a thread_local with a destructor would make the C++
// runtime register per-thread clean-up, which with the Windows threading
// layer can deadlock process exit.
constexpr size_t kMaxNameLength = 63;
thread_local char g_thread_name[kMaxNameLength + 1];
}  // namespace

std::string PlatformThread::GetName() { return g_thread_name; }

namespace internal {
void SetThreadNameLocal(const std::string& name) {
  const size_t length = name.size() < kMaxNameLength ? name.size() : kMaxNameLength;
  std::memcpy(g_thread_name, name.data(), length);
  g_thread_name[length] = '\0';
}
}  // namespace internal

}  // namespace base
