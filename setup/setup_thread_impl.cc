/*
 * Registers each setup thread under its identifier and publishes the loop that other threads post
 * to. A thread publishes its posting loop in Init, once its own loop runs, and clears it in
 * CleanUp before that loop finishes. Both writes happen under the registry lock, so a poster
 * holding the lock sees either a live loop or null. The record for the main loop is attached to
 * the caller's running loop at construction instead. Destruction stops the thread before it clears
 * the registry slot.
 */
#include "setup/setup_thread_impl.h"

#include <mutex>

#include "base/logging.h"
#include "base/platform_thread.h"
#include "setup/setup_thread_registry.h"

namespace setup {

namespace {

void Register(SetupThread::ID identifier, SetupThreadImpl* thread) {
  SetupThreadRegistry* registry = SetupThreadRegistry::Get();
  std::lock_guard<std::mutex> lock(registry->lock);
  // The slot is written under the lock, so a poster never reads a half-replaced slot; a second
  // registration for one identifier trips the DCHECK.
  DCHECK(!registry->threads[identifier].load())
      << "identifier " << identifier << " registered twice";
  registry->threads[identifier] = thread;
}

}  // namespace

SetupThreadImpl::SetupThreadImpl(ID identifier)
    : base::Thread(GetThreadName(identifier)), identifier_(identifier) {
  Register(identifier, this);
}

SetupThreadImpl::SetupThreadImpl(ID identifier, base::MessageLoop* message_loop)
    : base::Thread(message_loop->thread_name()), identifier_(identifier) {
  AttachToCurrentLoop(message_loop);
  // This is set on the main thread before registering, so CurrentlyOn answers for it as soon as
  // the record exists.
  SetCurrentThreadIdentifier(identifier);
  Register(identifier, this);
  SetPostingLoop(message_loop);
}

SetupThreadImpl::~SetupThreadImpl() {
  // The order matters: stop first (posts fail once the loop is done), then
  // leave the registry so nobody finds a dead record.
  Stop();
  if (posting_loop()) {  // The record that stood for the main loop.
    SetPostingLoop(nullptr);
    SetCurrentThreadIdentifier(-1);
    DetachFromLoop();
  }
  SetupThreadRegistry* registry = SetupThreadRegistry::Get();
  std::lock_guard<std::mutex> lock(registry->lock);
  // The slot is cleared only if it still holds this record, so a newer record under the same
  // identifier is left alone.
  if (registry->threads[identifier_].load() == this)
    registry->threads[identifier_] = nullptr;
}

void SetupThreadImpl::Init() {
  SetCurrentThreadIdentifier(identifier_);
  SetPostingLoop(message_loop());
}

void SetupThreadImpl::CleanUp() {
  SetPostingLoop(nullptr);
  SetCurrentThreadIdentifier(-1);
}

void SetupThreadImpl::SetPostingLoop(base::MessageLoop* loop) {
  SetupThreadRegistry* registry = SetupThreadRegistry::Get();
  std::lock_guard<std::mutex> lock(registry->lock);
  posting_loop_ = loop;
}

SetupProcessSubThread::SetupProcessSubThread(ID identifier)
    : SetupThreadImpl(identifier) {}

SetupProcessSubThread::~SetupProcessSubThread() { Stop(); }

// COM is entered before the base Init publishes the posting loop, so any task that arrives finds
// the apartment ready.
void SetupProcessSubThread::Init() {
  com_apartment_ = std::make_unique<base::ScopedComApartment>(
      base::ScopedComApartment::Mode::kDefault);
  SetupThreadImpl::Init();
}

// This reverses Init: the thread stops accepting posts first, then leaves the apartment.
void SetupProcessSubThread::CleanUp() {
  SetupThreadImpl::CleanUp();
  com_apartment_.reset();
}

}  // namespace setup
