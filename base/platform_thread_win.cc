#include <windows.h>
#include <process.h>

#include "base/platform_thread.h"
#include "base/utf_string_conversions.h"

namespace base {

namespace internal {
void SetThreadNameLocal(const std::string& name);
}  // namespace internal

namespace {

unsigned __stdcall ThreadFunc(void* param) {
  static_cast<PlatformThread::Delegate*>(param)->ThreadMain();
  return 0;
}

}  // namespace

bool PlatformThread::Create(size_t stack_size, Delegate* delegate,
                            Handle* handle) {
  // _beginthreadex rather than CreateThread so the C runtime's per-thread
  // state is set up and released with the thread.
  const uintptr_t thread = ::_beginthreadex(
      nullptr, static_cast<unsigned>(stack_size), &ThreadFunc, delegate,
      stack_size ? STACK_SIZE_PARAM_IS_A_RESERVATION : 0, nullptr);
  if (!thread) return false;
  handle->native = reinterpret_cast<void*>(thread);
  return true;
}

void PlatformThread::Join(Handle* handle) {
  if (handle->is_null()) return;
  ::WaitForSingleObject(static_cast<HANDLE>(handle->native), INFINITE);
  ::CloseHandle(static_cast<HANDLE>(handle->native));
  handle->native = nullptr;
}

PlatformThreadId PlatformThread::CurrentId() { return ::GetCurrentThreadId(); }

void PlatformThread::SetName(const std::string& name) {
  internal::SetThreadNameLocal(name);
  // Newer systems keep a description debuggers show; older ones lack the
  // export, so look it up at run time.
  using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetThreadDescriptionFn>(
      reinterpret_cast<void*>(::GetProcAddress(
          ::GetModuleHandleW(L"kernel32.dll"), "SetThreadDescription")));
  if (set_description)
    set_description(::GetCurrentThread(), UTF8ToWide(name).c_str());
}

void PlatformThread::Sleep(int milliseconds) {
  ::Sleep(static_cast<DWORD>(milliseconds));
}

}  // namespace base
