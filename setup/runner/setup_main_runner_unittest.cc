/*
 * Tests drive SetupMainRunner through Initialize, Run and Shutdown as the process entry does. Fake
 * readers supply small flow documents, and fake steps are registered in the task factory. RunSetup
 * builds the command line, roots the setup paths in a temporary folder and captures the log. After
 * the run it gathers the context values, run mode, leftover flow file and log lines. A watchdog
 * thread abandons any run that hangs, and the Windows-only tests check message pumping and the COM
 * apartment during shutdown.
 */
#include "setup/runner/setup_main_runner.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/platform_thread.h"
#include "base/thread.h"
#include "gtest/gtest.h"
#include "setup/exit_codes.h"
#include "setup/run_mode.h"
#include "setup/setup_context.h"
#include "setup/setup_main_loop.h"
#include "setup/setup_paths.h"
#include "task/task_base.h"
#include "task/task_factory.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"

#if defined(_WIN32)
#include <objbase.h>
#include <windows.h>

#include "setup/setup_thread.h"
#endif

namespace setup {
namespace {

// Tags each fake document with its resource id, so a test can tell which flow the runner asked
// for: 4004 gives <Tasks id="4004"/>.
std::string FakeDocument(int resource_id) {
  return "<Tasks id=\"" + std::to_string(resource_id) + "\"/>";
}

// Set by RunSetup for one run only and null outside it, so a read outside a run records nothing.
std::string* g_written = nullptr;

// Keeps a copy of what start-up read: the dispatcher deletes the file.
bool ReadFakeResource(int resource_id, std::string* bytes) {
  if (g_written) *g_written = FakeDocument(resource_id);
  *bytes = FakeDocument(resource_id);
  return true;
}

bool FailToRead(int, std::string*) { return false; }

// Defaults mark values a run did not set: test_mode stays -1 if Initialize returned before
// recording it.
struct RunResult {
  int exit_code = -1;
  std::string install_mode;
  int32_t test_mode = -1;
  RunModeCode run_mode = kRunModeUnset;
  std::string flow_document;  // What is left in the flow file afterwards.
  std::string written_document;
  int silent_mode_lines = 0;
  std::vector<std::string> lines;
};

// What a run that the watchdog had to end returns.
constexpr int kExitCodeHung = 99;

// Ends a run that would otherwise wait for ever, so a hang fails the test
// instead of the whole binary.
class Watchdog {
 public:
  // Waits up to 20 seconds for the destructor to set over_; on a timeout it abandons the run with
  // kExitCodeHung, so Run returns 99 instead of blocking.
  Watchdog()
      : thread_([this] {
          std::unique_lock<std::mutex> lock(lock_);
          if (!done_.wait_for(lock, std::chrono::seconds(20), [this] { return over_; }))
            SetupMainLoop::AbandonRun(kExitCodeHung);
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(lock_);
      // Set under the lock so the waiting thread cannot miss it between testing the predicate and
      // going to sleep.
      over_ = true;
    }
    done_.notify_one();
    thread_.join();
  }

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool over_ = false;
  std::thread thread_;
};

// One whole start-up, run and shutdown, as the process entry does it.
RunResult RunSetup(const std::vector<std::wstring>& switches,
                   bool (*reader)(int, std::string*) = &ReadFakeResource,
                   const std::function<void()>& before = [] {},
                   const std::function<void()>& after = [] {}) {
  RunResult result;
  base::AtExitManager exit_manager;
  test::ScopedTempDir appdata;
  test::ScopedLogCapture capture;
  g_written = &result.written_document;
  // Resets the process-wide run mode, which otherwise carries over from the previous case.
  SetRunModeCode(kRunModeUnset);

  std::vector<std::wstring> argv = {L"setup.exe"};
  argv.insert(argv.end(), switches.begin(), switches.end());
  const base::CommandLine command_line(argv);
  InitSetupPathsFrom(appdata.path(), L"");
  before();

  MainFunctionParams parameters;
  parameters.command_line = &command_line;
  parameters.read_xml_resource = reader;
  {
    std::unique_ptr<SetupMainRunner> runner = SetupMainRunner::Create();
    result.exit_code = runner->Initialize(parameters);
    if (result.exit_code < 0) {
      // Lives through Run and Shutdown, the calls that wait on the flow and its steps; a run that
      // Initialize ends at once needs none.
      const Watchdog watchdog;
      result.exit_code = runner->Run();
      runner->Shutdown();
    }
  }
  // Runs after the runner is destroyed, so it sees what the steps left in the context once
  // shutdown has waited for them.
  after();
  SetupContext::GetString("InstallMode", &result.install_mode);
  SetupContext::GetInt("TestMode", &result.test_mode);
  result.run_mode = GetRunModeCode();
  std::wstring temp;
  SetupContext::GetWString("SetupTempPath", &temp);
  // Reads the flow copy on disk; it stays empty when the dispatcher has deleted the copy.
  base::ReadFileToString(base::JoinPath(temp, L"tasks.xml"), &result.flow_document);
  result.lines = capture.lines();
  g_written = nullptr;
  // Matches the INFO line Initialize logs for the silent switch: once for a silent run, zero
  // otherwise.
  result.silent_mode_lines =
      test::CountLinesWith(result.lines, {":INFO:", "] install mode: silent\n"});
  return result;
}

TEST(SetupMainRunnerTest, RunModesFollowTheSwitches) {
  // Each case lists switches and the expected install mode, flow resource, run mode, test mode and
  // silent-line count. Case -s --NI shows NI overriding only the run mode. Case /NI alone keeps
  // flow 4000, and unknown switches or a stray argument change nothing.
  struct Case {
    std::vector<std::wstring> switches;
    const char* install_mode;
    int resource_id;
    RunModeCode run_mode;
    int test_mode;
    int silent_mode_lines;
  } const cases[] = {
      {{}, "Normal", 4000, kRunModeNormal, 0, 0},
      {{L"/s"}, "Silent", 4004, kRunModeSilent, 0, 1},
      {{L"-s", L"--NI"}, "Silent", 4004, kRunModeNoInteraction, 0, 1},
      {{L"/NI"}, "Normal", 4000, kRunModeNoInteraction, 0, 0},
      {{L"/test"}, "Normal", 4000, kRunModeNormal, 1, 0},
      {{L"/unknown", L"--other=1", L"stray"}, "Normal", 4000, kRunModeNormal, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "switches: " << c.switches.size() << " "
                                    << (c.switches.empty() ? L"" : c.switches[0]));
    const RunResult result = RunSetup(c.switches);
    EXPECT_EQ(c.install_mode, result.install_mode);
    // Compares what the reader handed out rather than the file, which the dispatcher deletes once
    // the flow is loaded.
    EXPECT_EQ(FakeDocument(c.resource_id), result.written_document);
    EXPECT_EQ(c.run_mode, result.run_mode);
    EXPECT_EQ(c.test_mode, result.test_mode);
    EXPECT_EQ(c.silent_mode_lines, result.silent_mode_lines);
  }
}

// The smallest flow that runs: SelectTask at Start goes straight to TaskExit's Exit object.
bool ReadShortFlow(int, std::string* bytes) {
  *bytes = R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)";
  return true;
}

TEST(SetupMainRunnerTest, FlowThatReachesTaskExitEndsWithExitCodeZero) {
  const RunResult result = RunSetup({L"/s"}, &ReadShortFlow);
  // Reaching TaskExit ends the run with kExitCodeRunEnded, and the log names the exit object
  // exactly once.
  EXPECT_EQ(kExitCodeRunEnded, result.exit_code);
  EXPECT_EQ("", result.flow_document) << "the flow file is deleted once loaded";
  EXPECT_EQ(1, test::CountLinesWith(result.lines, {"] flow ends at Exit"}));
}

// Start leads to both Slow and Exit, so the flow can reach its exit while SlowStep is still
// sleeping.
bool ReadFlowWithSlowSideStep(int, std::string* bytes) {
  *bytes = R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Slow;Exit"/></RuntimeObject>
  </Task>
  <Task name="SlowStep" class="SlowStep"><RuntimeObject name="Slow"/></Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)";
  return true;
}

// A step that is still working when the flow reaches its exit.
class SlowStep : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    // 300 ms lets the flow reach Exit first; the context value appears only if the end of the run
    // waits for this step.
    base::PlatformThread::Sleep(300);
    SetupContext::SetString("SlowStep", "finished");
  }
};

TEST(SetupMainRunnerTest, EndOfRunWaitsForStepsStillRunningOnTheirThreads) {
  // Static, so its address stays valid for as long as the factory may hold the registration.
  static const task::TaskRegistration kSlowStep{
      &task::CreateTaskInstance<SlowStep>, "SlowStep"};
  std::string slow_step;
  const RunResult result =
      RunSetup({L"/s"}, &ReadFlowWithSlowSideStep, [&] {
        task::TaskFactory::GetInstance()->Register(&kSlowStep);
      }, [&] { SetupContext::GetString("SlowStep", &slow_step); });
  EXPECT_EQ(kExitCodeRunEnded, result.exit_code);
  // Shutdown waited for the step, for up to kRunningTaskWaitLimit, before RunSetup read the
  // context.
  EXPECT_EQ("finished", slow_step);
}

// The default reader returns FakeDocument(4000), which the dispatcher cannot load, so the flow
// never starts.
TEST(SetupMainRunnerTest, DocumentThatDoesNotLoadEndsTheRun) {
  const RunResult result = RunSetup({});
  EXPECT_EQ(kExitCodeFlowNotStarted, result.exit_code);
  EXPECT_EQ(1, test::CountLinesWith(
                   result.lines, {"could not be loaded; the flow does not run"}));
}

// The install mode is still set: Initialize went on after the failed read and left the ending to
// the dispatcher.
TEST(SetupMainRunnerTest, MissingFlowDocumentEndsTheRunInsteadOfWaiting) {
  const RunResult result = RunSetup({}, &FailToRead);
  EXPECT_EQ(kExitCodeFlowNotStarted, result.exit_code);
  EXPECT_EQ("Normal", result.install_mode);
  EXPECT_EQ(1, test::CountLinesWith(
                   result.lines, {":ERROR:", "] no flow document; the flow does not run"}));
}

// Without the File or the Dispatch thread no step or no completion could
// ever run: the run ends at once instead of waiting with no window.
TEST(SetupMainRunnerTest, SetupThreadThatCannotStartEndsTheRun) {
  static std::string refused;
  for (const char* name : {"Setup_FileThread", "Setup_DispatchThread"}) {
    SCOPED_TRACE(name);
    refused = name;
    base::Thread::SetStartRefusalForTesting(
        [](const std::string& thread) { return thread == refused; });
    const RunResult result = RunSetup({L"/s"}, &ReadShortFlow);
    // Cleared right after the run, so later runs can start their threads again.
    base::Thread::SetStartRefusalForTesting(nullptr);
    EXPECT_EQ(kExitCodeFlowNotStarted, result.exit_code);
    EXPECT_EQ(1, test::CountLinesWith(
                     result.lines, {":ERROR:", std::string("cannot start ") + name +
                                                   "; the flow does not run"}));
    EXPECT_EQ(0, test::CountLinesWith(result.lines, {"] flow ends at Exit"}));
  }
}

#if defined(_WIN32)
// A private application message; the window answers it with kWindowAnswer, so getting that value
// back shows the main thread handled it.
constexpr UINT kAskWindow = WM_APP + 1;
constexpr LRESULT kWindowAnswer = 42;
HWND g_main_thread_window = nullptr;

LRESULT CALLBACK AnsweringWindowProc(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) {
  if (message == kAskWindow) return kWindowAnswer;
  return ::DefWindowProcW(window, message, wparam, lparam);
}

// A window of the main thread, as a page or a message box would be.
class ScopedMainThreadWindow {
 public:
  ScopedMainThreadWindow() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &AnsweringWindowProc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    ::RegisterClassW(&window_class);
    // HWND_MESSAGE makes a message-only window that is never shown, but it belongs to the creating
    // thread, so only that thread's pump can handle a send to it.
    window_ = ::CreateWindowW(kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, window_class.hInstance, nullptr);
  }
  ~ScopedMainThreadWindow() {
    ::DestroyWindow(window_);
    ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
  }
  HWND get() const { return window_; }

 private:
  static constexpr wchar_t kClassName[] = L"OrvaneRunnerTestWindow";
  HWND window_ = nullptr;
};

// Sends to the main thread's window once the flow has ended and shutdown
// has begun (the Dispatch thread no longer takes posts).
class SendToWindowStep : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    // Posts to the Dispatch thread every 5 ms until a post fails, that is until shutdown has
    // stopped it, for at most 4000 tries (about 20 seconds).
    for (int i = 0; i < 4000 && SetupThread::PostTask(SetupThread::DISPATCH,
                                                      FROM_HERE, [] {});
         ++i) {
      base::PlatformThread::Sleep(5);
    }
    // SendMessageW blocks until the main thread's pump runs the window procedure; if the end of
    // the run stopped pumping, this step could not finish.
    const LRESULT answer = ::SendMessageW(g_main_thread_window, kAskWindow, 0, 0);
    SetupContext::SetString("WindowAnswer", std::to_string(answer));
  }
};

bool ReadFlowWithSendingSideStep(int, std::string* bytes) {
  *bytes = R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Sender;Exit"/></RuntimeObject>
  </Task>
  <Task name="SendToWindowStep" class="SendToWindowStep"><RuntimeObject name="Sender"/></Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)";
  return true;
}

TEST(SetupMainRunnerTest, EndOfRunKeepsPumpingForAStepThatSendsToAWindow) {
  static const task::TaskRegistration kSendToWindowStep{
      &task::CreateTaskInstance<SendToWindowStep>, "SendToWindowStep"};
  std::unique_ptr<ScopedMainThreadWindow> window;
  std::string answer;
  const RunResult result = RunSetup(
      {L"/s"}, &ReadFlowWithSendingSideStep,
      [&] {
        task::TaskFactory::GetInstance()->Register(&kSendToWindowStep);
        window = std::make_unique<ScopedMainThreadWindow>();
        g_main_thread_window = window->get();
      },
      [&] { SetupContext::GetString("WindowAnswer", &answer); });
  ASSERT_NE(nullptr, g_main_thread_window);
  EXPECT_EQ(kExitCodeRunEnded, result.exit_code);
  // The answer arrives only if the main thread kept handling messages while it waited for the
  // step.
  EXPECT_EQ(std::to_string(kWindowAnswer), answer)
      << "the step's message was never answered";
  // No "did not finish in time" line means shutdown did not have to give up on the step.
  EXPECT_EQ(0, test::CountLinesWith(result.lines, {"did not finish in time"}));
  window.reset();
  g_main_thread_window = nullptr;
}

// Asks, on the main thread, which COM apartment it is in: a multithreaded
// one is refused when it already is in a single-threaded apartment.
class ApartmentProbeStep : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    // Asking for a multithreaded apartment on a thread already in a single-threaded one fails with
    // RPC_E_CHANGED_MODE; a success is undone at once, so the probe changes nothing.
    const HRESULT hr = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(hr)) ::CoUninitialize();
    SetupContext::SetInt("MainThreadApartment", hr);
  }
};

// thread="UI" places the probe on the main thread, the thread the runner put into the apartment.
bool ReadFlowWithApartmentProbe(int, std::string* bytes) {
  *bytes = R"(<Tasks start="Probe">
  <Task name="ApartmentProbeStep" class="ApartmentProbeStep">
    <RuntimeObject name="Probe" thread="UI"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)";
  return true;
}

TEST(SetupMainRunnerTest, MainThreadRunsInASingleThreadedApartmentUntilShutdown) {
  static const task::TaskRegistration kApartmentProbeStep{
      &task::CreateTaskInstance<ApartmentProbeStep>, "ApartmentProbeStep"};
  int32_t during_run = 0;
  const RunResult result = RunSetup(
      {L"/s"}, &ReadFlowWithApartmentProbe,
      [] { task::TaskFactory::GetInstance()->Register(&kApartmentProbeStep); },
      [&] { SetupContext::GetInt("MainThreadApartment", &during_run); });
  EXPECT_EQ(kExitCodeRunEnded, result.exit_code);
  EXPECT_EQ(RPC_E_CHANGED_MODE, during_run);
  // Shutdown left the apartment: entering one now is a first entry.
  const HRESULT after = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // S_OK rather than S_FALSE: the thread was in no apartment, so Shutdown's reset had left it.
  EXPECT_EQ(S_OK, after);
  if (SUCCEEDED(after)) ::CoUninitialize();
}
#endif

}  // namespace
}  // namespace setup
