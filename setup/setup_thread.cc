/*
 * Posts tasks to the setup threads by identifier. Every Post variant funnels into PostTaskHelper,
 * which looks up the thread in the shared registry and posts to its loop. It returns false for an
 * unknown identifier or a thread without a loop. PostTaskAndReply goes through a proxy made for
 * the thread instead. The registry lock guards the lookups except where the target cannot vanish,
 * and tests can hold that lock to block posting.
 */
#include "setup/setup_thread.h"

#include <mutex>
#include <utility>

#include "base/logging.h"
#include "base/message_loop.h"
#include "setup/setup_thread_impl.h"
#include "setup/setup_thread_message_loop_proxy.h"
#include "setup/setup_thread_registry.h"

namespace setup {

namespace {

// Indexed by SetupThread::ID, so the order of the names must follow the ID values.
const char* const kThreadNames[SetupThread::ID_COUNT] = {
    "Setup_Main", "Setup_FileThread", "Setup_DispatchThread"};

bool IsValid(SetupThread::ID identifier) {
  // Rejects negative values and ID_COUNT itself, which only sizes the table.
  return identifier >= 0 && identifier < SetupThread::ID_COUNT;
}

// The lock is skipped only where the target cannot go away under the
// caller: the main thread starts and stops every other thread itself, and a
// thread posting to itself is alive by definition. Everyone else (FILE to
// DISPATCH included, since DISPATCH stops first) holds the lock, which a
// thread's loop also takes before it stops accepting posts.
bool PostTaskHelper(SetupThread::ID identifier, const base::Location& from_here,
                    base::OnceClosure task, base::TimeDelta delay,
                    bool nestable) {
  DCHECK(IsValid(identifier));
  // Besides the DCHECK, this check refuses the post, so the table is never read out of range.
  if (!IsValid(identifier)) return false;
  SetupThread::ID current;
  // From a thread that is not a registered setup thread, the identifier lookup fails and the lock
  // is taken.
  const bool lock_free = SetupThread::GetCurrentThreadIdentifier(&current) &&
                         (current == SetupThread::UI || current == identifier);
  SetupThreadRegistry* registry = SetupThreadRegistry::Get();
  // Deferred so that the lock is taken only when needed; it is held until the helper returns,
  // after the post.
  std::unique_lock<std::mutex> lock(registry->lock, std::defer_lock);
  if (!lock_free) lock.lock();

  SetupThreadImpl* thread = registry->threads[identifier].load();
  // An empty slot and a null posting loop both make the post fail, and the task is then dropped.
  base::MessageLoop* loop = thread ? thread->posting_loop() : nullptr;
  if (!loop) return false;
  return nestable ? loop->PostDelayedTask(from_here, std::move(task), delay)
                  : loop->PostNonNestableDelayedTask(from_here, std::move(task),
                                                     delay);
}

}  // namespace

const char* SetupThread::GetThreadName(ID identifier) {
  // An out-of-range identifier gets an empty name instead of a read past the table.
  return IsValid(identifier) ? kThreadNames[identifier] : "";
}

bool SetupThread::PostTask(ID identifier, const base::Location& from_here,
                           base::OnceClosure task) {
  return PostTaskHelper(identifier, from_here, std::move(task),
                        base::TimeDelta(), true);
}

bool SetupThread::PostDelayedTask(ID identifier,
                                  const base::Location& from_here,
                                  base::OnceClosure task,
                                  base::TimeDelta delay) {
  return PostTaskHelper(identifier, from_here, std::move(task), delay, true);
}

bool SetupThread::PostNonNestableTask(ID identifier,
                                      const base::Location& from_here,
                                      base::OnceClosure task) {
  return PostTaskHelper(identifier, from_here, std::move(task),
                        base::TimeDelta(), false);
}

bool SetupThread::PostNonNestableDelayedTask(ID identifier,
                                             const base::Location& from_here,
                                             base::OnceClosure task,
                                             base::TimeDelta delay) {
  return PostTaskHelper(identifier, from_here, std::move(task), delay, false);
}

bool SetupThread::PostTaskAndReply(ID identifier,
                                   const base::Location& from_here,
                                   base::OnceClosure task,
                                   base::OnceClosure reply) {
  return GetMessageLoopProxyForThread(identifier)
      ->PostTaskAndReply(from_here, std::move(task), std::move(reply));
}

bool SetupThread::GetCurrentThreadIdentifier(ID* identifier) {
  const int current = CurrentThreadIdentifier();
  // A negative value means the caller is not a registered setup thread; |*identifier| is then left
  // untouched.
  if (current < 0) return false;
  *identifier = static_cast<ID>(current);
  return true;
}

bool SetupThread::CurrentlyOn(ID identifier) {
  ID current;
  return GetCurrentThreadIdentifier(&current) && current == identifier;
}

base::scoped_refptr<base::SingleThreadTaskRunner>
SetupThread::GetMessageLoopProxyForThread(ID identifier) {
  // Each call makes a new proxy, constructed from the identifier alone.
  return base::MakeRefCounted<SetupThreadMessageLoopProxy>(identifier);
}

SetupThread::ScopedRegistryLockForTesting::ScopedRegistryLockForTesting() {
  // While this is held, every post that needs the lock blocks until the scope ends: any post not
  // made from UI and not made by a thread to itself.
  SetupThreadRegistry::Get()->lock.lock();
}

SetupThread::ScopedRegistryLockForTesting::~ScopedRegistryLockForTesting() {
  SetupThreadRegistry::Get()->lock.unlock();
}

}  // namespace setup
