#ifndef SETUP_SETUP_THREAD_H_
#define SETUP_SETUP_THREAD_H_

#include "base/callback.h"
#include "base/location.h"
#include "base/ref_counted.h"
#include "base/task_runner.h"
#include "base/time.h"

namespace setup {

// The setup's named threads and posting to them by identifier.
//
//   UI        "Setup_Main"            the main thread, UI loop, owns windows
//   FILE      "Setup_FileThread"      UI loop (may drive windows and COM)
//   DISPATCH  "Setup_DispatchThread"  default loop, never shows UI
//
// Lifetimes: UI outlives FILE, which outlives DISPATCH (DISPATCH is stopped
// first). A post to a thread that is not (or no longer) running is dropped
// and reported as false.
class SetupThread {
 public:
  enum ID { UI = 0, FILE = 1, DISPATCH = 2, ID_COUNT };

  static const char* GetThreadName(ID identifier);

  static bool PostTask(ID identifier, const base::Location& from_here,
                       base::OnceClosure task);
  static bool PostDelayedTask(ID identifier, const base::Location& from_here,
                              base::OnceClosure task, base::TimeDelta delay);
  static bool PostNonNestableTask(ID identifier,
                                  const base::Location& from_here,
                                  base::OnceClosure task);
  static bool PostNonNestableDelayedTask(ID identifier,
                                         const base::Location& from_here,
                                         base::OnceClosure task,
                                         base::TimeDelta delay);
  // |reply| runs on the calling thread, which must have a message loop.
  static bool PostTaskAndReply(ID identifier, const base::Location& from_here,
                               base::OnceClosure task, base::OnceClosure reply);

  // Which registered thread runs the caller, if any.
  static bool GetCurrentThreadIdentifier(ID* identifier);
  static bool CurrentlyOn(ID identifier);

  // A new task runner that posts to |identifier| through the registry, so
  // it stays usable (posts fail) after that thread is gone.
  static base::scoped_refptr<base::SingleThreadTaskRunner>
  GetMessageLoopProxyForThread(
      ID identifier);

  // Holds the registry lock while alive, so tests can see which posts need
  // it.
  class ScopedRegistryLockForTesting {
   public:
    ScopedRegistryLockForTesting();
    ~ScopedRegistryLockForTesting();
    ScopedRegistryLockForTesting(const ScopedRegistryLockForTesting&) = delete;
    ScopedRegistryLockForTesting& operator=(
        const ScopedRegistryLockForTesting&) = delete;
  };

 protected:
  SetupThread() = default;
  virtual ~SetupThread() = default;
};

}  // namespace setup

#endif  // SETUP_SETUP_THREAD_H_
