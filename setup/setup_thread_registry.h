#ifndef SETUP_SETUP_THREAD_REGISTRY_H_
#define SETUP_SETUP_THREAD_REGISTRY_H_

#include <atomic>
#include <mutex>

#include "setup/setup_thread.h"

namespace setup {

class SetupThreadImpl;

// The process-wide table of registered setup threads (a lazy singleton).
struct SetupThreadRegistry {
  static SetupThreadRegistry* Get();

  std::mutex lock;
  std::atomic<SetupThreadImpl*> threads[SetupThread::ID_COUNT] = {};
};

// The identifier of the calling thread, kept per thread so that finding it
// needs neither the lock nor a look at other threads' records.
void SetCurrentThreadIdentifier(int identifier);
int CurrentThreadIdentifier();  // -1 when the caller is no setup thread.

}  // namespace setup

#endif  // SETUP_SETUP_THREAD_REGISTRY_H_
