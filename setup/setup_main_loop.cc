/*
 * Drives the process's main UI loop and its FILE and DISPATCH threads. The constructor registers
 * the instance as current. MainMessageLoopStart, CreateThreads, RunMainMessageLoop and
 * ShutdownThreadsAndCleanUp are then called in that order on the main thread. AbandonRun may end
 * the run from any thread by posting to UI. The exit code is the abandoned code when one was set,
 * else result_code_.
 */
#include "setup/setup_main_loop.h"

#include "base/logging.h"
#include "base/platform_thread.h"
#include "setup/exit_codes.h"

namespace setup {

namespace {
SetupMainLoop* g_current_setup_main_loop = nullptr;
}  // namespace

SetupMainLoop::SetupMainLoop(const MainFunctionParams& parameters)
    : parameters_(parameters), result_code_(0) {
  // Only one instance may exist at a time; current() returns the one registered here.
  DCHECK(!g_current_setup_main_loop);
  g_current_setup_main_loop = this;
}

SetupMainLoop::~SetupMainLoop() {
  // Sub-threads go first, DISPATCH before FILE, then the main thread's registration and the loop
  // it refers to.
  dispatch_thread_.reset();
  file_thread_.reset();
  main_thread_.reset();
  main_message_loop_.reset();
  g_current_setup_main_loop = nullptr;
}

SetupMainLoop* SetupMainLoop::current() { return g_current_setup_main_loop; }

void SetupMainLoop::MainMessageLoopStart() {
  if (!base::MessageLoop::current()) {
    main_message_loop_ =
        std::make_unique<base::MessageLoop>(base::MessageLoop::Type::kUI);
  }
  const char* name = SetupThread::GetThreadName(SetupThread::UI);
  base::PlatformThread::SetName(name);
  base::MessageLoop::current()->set_thread_name(name);
  main_thread_ = std::make_unique<SetupThreadImpl>(
      SetupThread::UI, base::MessageLoop::current());
}

void SetupMainLoop::CreateThreads() {
  // A start failure that was already recorded keeps the threads from being started.
  if (result_code_ > 0) return;
  base::Thread::Options file_options;
  file_options.message_loop_type = base::MessageLoop::Type::kUI;
  // Without either thread the flow's steps or its completions would never
  // run, and the process would wait with no window.
  const auto start = [this](SetupProcessSubThread* thread,
                            const base::Thread::Options& options) {
    if (thread->StartWithOptions(options)) return true;
    LOG(ERROR) << "cannot start " << SetupThread::GetThreadName(thread->identifier())
               << "; the flow does not run";
    result_code_ = kExitCodeFlowNotStarted;
    return false;
  };
  file_thread_ = std::make_unique<SetupProcessSubThread>(SetupThread::FILE);
  if (!start(file_thread_.get(), file_options)) return;
  dispatch_thread_ =
      std::make_unique<SetupProcessSubThread>(SetupThread::DISPATCH);
  // DISPATCH starts only once FILE runs; when DISPATCH fails, FILE keeps running until shutdown.
  start(dispatch_thread_.get(), base::Thread::Options());
}

void SetupMainLoop::RunMainMessageLoop() { base::MessageLoop::current()->Run(); }

void SetupMainLoop::ShutdownThreadsAndCleanUp() {
  dispatch_thread_.reset();
  file_thread_.reset();
}

int SetupMainLoop::GetResultCode() const {
  // An abandoned run's code wins over result_code_, even when that code is 0.
  return abandoned_exit_code_ ? *abandoned_exit_code_ : result_code_;
}

void SetupMainLoop::AbandonRun(int exit_code) {
  const bool posted = SetupThread::PostTask(
      SetupThread::UI, FROM_HERE, [exit_code] {
        // The instance is looked up again inside the task, since it runs later on UI; QuitAll ends
        // nested runs of the loop too.
        if (SetupMainLoop* loop = current()) loop->abandoned_exit_code_ = exit_code;
        base::MessageLoop::current()->QuitAll();
      });
  if (!posted) LOG(ERROR) << "the main loop is gone; cannot end the run";
}

}  // namespace setup
