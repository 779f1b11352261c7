#ifndef BASE_PLATFORM_THREAD_H_
#define BASE_PLATFORM_THREAD_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace base {

using PlatformThreadId = uint64_t;

// OS threads, one implementation per platform.
class PlatformThread {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void ThreadMain() = 0;
  };

  struct Handle {
    void* native = nullptr;  // HANDLE on Windows, pthread_t storage elsewhere.
    bool is_null() const { return native == nullptr; }
  };

  // Starts |delegate|->ThreadMain() on a new thread; 0 = default stack size.
  static bool Create(size_t stack_size, Delegate* delegate, Handle* handle);
  // Waits for the thread to end and releases |handle|.
  static void Join(Handle* handle);

  static PlatformThreadId CurrentId();

  // Names the calling thread for this process's own use (GetName) and, where
  // the OS has a facility for it, for debuggers.
  static void SetName(const std::string& name);
  static std::string GetName();

  static void Sleep(int milliseconds);
};

}  // namespace base

#endif  // BASE_PLATFORM_THREAD_H_
