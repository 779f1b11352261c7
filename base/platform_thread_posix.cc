/*
 * The pthread side of PlatformThread: Create starts the delegate on a new thread and keeps a
 * heap-allocated pthread_t in Handle::native, which Join waits on and frees. SetName stores the
 * name in the process's own copy and gives the kernel at most 15 characters.
 */
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include "base/platform_thread.h"

namespace base {

namespace internal {
void SetThreadNameLocal(const std::string& name);
}  // namespace internal

namespace {

void* ThreadFunc(void* param) {
  static_cast<PlatformThread::Delegate*>(param)->ThreadMain();
  return nullptr;
}

}  // namespace

bool PlatformThread::Create(size_t stack_size, Delegate* delegate,
                            Handle* handle) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  if (stack_size) pthread_attr_setstacksize(&attributes, stack_size);
  // Handle holds only a void*, so the pthread_t lives on the heap; it is deleted here on failure,
  // otherwise by Join.
  auto* thread = new pthread_t;
  const int rc = pthread_create(thread, &attributes, &ThreadFunc, delegate);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    delete thread;
    return false;
  }
  handle->native = thread;
  return true;
}

void PlatformThread::Join(Handle* handle) {
  if (handle->is_null()) return;
  auto* thread = static_cast<pthread_t*>(handle->native);
  pthread_join(*thread, nullptr);
  delete thread;
  handle->native = nullptr;
}

PlatformThreadId PlatformThread::CurrentId() {
  // The kernel's thread id from the gettid system call, not the pthread_t.
  return static_cast<PlatformThreadId>(::syscall(SYS_gettid));
}

void PlatformThread::SetName(const std::string& name) {
  internal::SetThreadNameLocal(name);
  // The kernel keeps at most 15 characters; our own copy keeps all of them.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

void PlatformThread::Sleep(int milliseconds) {
  // Splits milliseconds into seconds and nanoseconds: 2500 gives {2, 500000000}. An interrupted
  // nanosleep writes the time left into |duration|, so the loop sleeps only the remainder.
  timespec duration{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&duration, &duration) != 0) {
  }
}

}  // namespace base
