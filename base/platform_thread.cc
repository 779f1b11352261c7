#include "base/platform_thread.h"

namespace base {

namespace {
thread_local std::string g_thread_name;
}  // namespace

const std::string& PlatformThread::GetName() { return g_thread_name; }

namespace internal {
void SetThreadNameLocal(const std::string& name) { g_thread_name = name; }
}  // namespace internal

}  // namespace base
