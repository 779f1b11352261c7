#ifndef SETUP_SETUP_THREAD_IMPL_H_
#define SETUP_SETUP_THREAD_IMPL_H_

#include <atomic>
#include <memory>

#include "base/message_loop.h"
#include "base/scoped_com_apartment.h"
#include "base/thread.h"
#include "setup/setup_thread.h"

namespace setup {

// A registered setup thread. Constructing one registers it under its
// identifier (one thread per identifier); destroying one stops the thread
// and then clears the registration. The thread accepts posts from the
// moment its loop runs until its loop has finished, after which posts fail.
class SetupThreadImpl : public SetupThread, public base::Thread {
 public:
  // A thread of its own, named after |identifier|; call Start*() next.
  explicit SetupThreadImpl(ID identifier);
  // Stands for |message_loop|, already running on the calling (main)
  // thread; no OS thread of its own.
  SetupThreadImpl(ID identifier, base::MessageLoop* message_loop);
  ~SetupThreadImpl() override;

  ID identifier() const { return identifier_; }

  // The loop to post to, or null when the thread is not accepting posts.
  // Read under the registry lock unless the caller is the thread itself or
  // the main thread, which starts and stops every other thread.
  base::MessageLoop* posting_loop() const { return posting_loop_.load(); }

 protected:
  void Init() override;
  void CleanUp() override;

 private:
  void SetPostingLoop(base::MessageLoop* loop);

  const ID identifier_;
  std::atomic<base::MessageLoop*> posting_loop_{nullptr};
};

// FILE and DISPATCH: each enters a COM apartment (CoInitialize) for its
// lifetime, because tasks on them may use COM objects of their own.
class SetupProcessSubThread : public SetupThreadImpl {
 public:
  explicit SetupProcessSubThread(ID identifier);
  ~SetupProcessSubThread() override;

 protected:
  void Init() override;
  void CleanUp() override;

 private:
  std::unique_ptr<base::ScopedComApartment> com_apartment_;
};

}  // namespace setup

#endif  // SETUP_SETUP_THREAD_IMPL_H_
