/*
 * Brings one setup run up and down on the main thread. Initialize starts the main message loop,
 * enters a single-threaded COM apartment and creates the setup threads. It then records the
 * install and run modes from the switches and hands the chosen flow document to the task
 * dispatcher. Run pumps the loop until the flow ends. Shutdown stops the threads, waits up to a
 * minute for steps still running, then leaves the apartment before destroying the loop.
 */
#include "setup/runner/setup_main_runner.h"

#include <memory>
#include <string>
#include <utility>

#include "base/command_line.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "base/scoped_com_apartment.h"
#include "setup/resource_ids.h"
#include "setup/run_mode.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_switches.h"
#include "task/task_dispatcher.h"

namespace setup {

const wchar_t kFlowFileName[] = L"tasks.xml";

namespace {

// How long the end of a run waits for steps still working on their own
// threads.
constexpr base::TimeDelta kRunningTaskWaitLimit = std::chrono::seconds(60);

class SetupMainRunnerImpl : public SetupMainRunner {
 public:
  SetupMainRunnerImpl() = default;
  // Covers a caller that skips Shutdown, but only once Initialize has run; the two flags keep
  // Shutdown from running twice.
  ~SetupMainRunnerImpl() override {
    if (is_initialized_ && !is_shutdown_) Shutdown();
  }

  int Initialize(const MainFunctionParams& parameters) override {
    is_initialized_ = true;
    main_loop_ = std::make_unique<SetupMainLoop>(parameters);
    main_loop_->MainMessageLoopStart();
    com_apartment_ = std::make_unique<base::ScopedComApartment>(
        base::ScopedComApartment::Mode::kApartmentThreaded);
    main_loop_->CreateThreads();
    const int result_code = main_loop_->GetResultCode();
    // A positive code from thread creation ends the run here: Run is not called, and Shutdown
    // skips the thread teardown because created_threads_ stays false.
    if (result_code > 0) return result_code;
    created_threads_ = true;

    std::wstring temp_path;
    SetupContext::GetWString(setup::kSetupTempPathKey, &temp_path);
    const std::wstring flow_file = base::JoinPath(temp_path, kFlowFileName);

    const base::CommandLine& command_line = *parameters.command_line;
    int flow_resource = IDR_FLOW_INTERACTIVE;
    if (command_line.HasSwitch(kSilentSwitch)) {
      SetupContext::SetString(setup::kInstallModeKey, kInstallModeSilent);
      flow_resource = IDR_FLOW_SILENT;
      LOG(INFO) << "install mode: silent";
      SetRunModeCode(kRunModeSilent);
    } else {
      SetupContext::SetString(setup::kInstallModeKey, kInstallModeNormal);
      SetRunModeCode(kRunModeNormal);
    }
    // Checked after the silent switch, so with both (-s --NI) the run mode becomes
    // kRunModeNoInteraction while the install mode and the flow stay silent.
    if (command_line.HasSwitch(kNoInteractionSwitch))
      SetRunModeCode(kRunModeNoInteraction);
    SetupContext::SetInt(setup::kTestModeKey, command_line.HasSwitch(kTestSwitch) ? 1 : 0);

    // The flow runs from these bytes. The temp folder gets only a copy:
    // any process of the user may write there, and what it put in place of
    // the copy must not steer the elevated run. A missing document is
    // found, logged and ends the run in the dispatcher.
    std::string flow_document;
    // A failed read leaves an empty document and is not returned as an error; the dispatcher finds
    // the empty document and ends the run.
    if (!parameters.read_xml_resource(flow_resource, &flow_document))
      flow_document.clear();
    if (!base::WriteStringToFile(flow_file, flow_document))
      LOG(WARNING) << "copy of the flow document " << base::WideToUTF8(flow_file)
                   << " not written, ErrorID = " << base::LastSystemError();
    task::TaskDispatcher::GetInstance()->Init(flow_file, std::move(flow_document));
    return -1;
  }

  int Run() override {
    DCHECK(is_initialized_);
    DCHECK(!is_shutdown_);
    main_loop_->RunMainMessageLoop();
    return main_loop_->GetResultCode();
  }

  void Shutdown() override {
    DCHECK(is_initialized_);
    DCHECK(!is_shutdown_);
    if (created_threads_) {
      main_loop_->ShutdownThreadsAndCleanUp();
      task::TaskDispatcher::GetInstance()->WaitForRunningTasks(
          kRunningTaskWaitLimit);
    }
    // The apartment is left before the loop is destroyed, the reverse of the order in which
    // Initialize set them up.
    com_apartment_.reset();
    main_loop_.reset();
    is_shutdown_ = true;
  }

 private:
  bool is_initialized_ = false;
  bool is_shutdown_ = false;
  bool created_threads_ = false;
  std::unique_ptr<SetupMainLoop> main_loop_;
  std::unique_ptr<base::ScopedComApartment> com_apartment_;
};

}  // namespace

std::unique_ptr<SetupMainRunner> SetupMainRunner::Create() {
  return std::make_unique<SetupMainRunnerImpl>();
}

}  // namespace setup
