// The engine end to end with real threads: flow documents run from their
// start object on the setup threads and private threads until TaskExit.

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "base/command_line.h"
#include "base/file_util.h"
#include "base/message_loop.h"
#include "base/path_util.h"
#include "base/platform_thread.h"
#include "base/thread.h"
#include "gtest/gtest.h"
#include "setup/exit_codes.h"
#include "setup/setup_context.h"
#include "setup/setup_main_loop.h"
#include "task/runtime_object.h"
#include "task/task_base.h"
#include "task/task_base_ui.h"
#include "task/task_dispatcher.h"
#include "task/task_factory.h"
#include "tests/test_support/log_capture.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/thread_state.h"

namespace task {
namespace {

using task_object::RuntimeObject;

// What the test tasks did, in the order they did it.
class Journal {
 public:
  // Tasks run on the UI, File, Dispatch and private threads, so every append is taken under the
  // lock.
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(lock_);
    events_.push_back(event);
  }
  // Returns a copy taken under the lock, so Count and IndexOf can search while other threads keep
  // appending.
  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(lock_);
    return events_;
  }
  // Counts exact matches only: "run:OnUI@Setup_Main" does not count towards "run:OnUI".
  int Count(const std::string& event) {
    const std::vector<std::string> events = Events();
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
  // Position of the first |event|, or -1.
  int IndexOf(const std::string& event) {
    const std::vector<std::string> events = Events();
    const auto it = std::find(events.begin(), events.end(), event);
    return it == events.end() ? -1 : static_cast<int>(it - events.begin());
  }

 private:
  std::mutex lock_;
  std::vector<std::string> events_;
};

// How a node behaves, set by a test before its flow runs.
struct Behaviour {
  // Zero means no sleep, because Run only sleeps when this is non-zero.
  int sleep_ms = 0;
  // Written in order through SetupContext::SetString after the sleep and before "done:", so
  // successors' In conditions can read them.
  std::vector<std::pair<std::string, std::string>> writes;
  int page_quit_after_ms = -1;  // PageTask: -1 = the page never quits.
  // The node whose thread must be gone by the time this node runs.
  std::string thread_gone_of;
};

// Both point at the fixture's members from its constructor to its destructor, since factory-made
// tasks take no arguments and reach the test only through these.
Journal* g_journal = nullptr;
std::map<std::string, Behaviour>* g_behaviour = nullptr;

// A node not listed gets the default Behaviour: no sleep, no writes and a page that never quits.
// The static default keeps the returned reference valid.
const Behaviour& BehaviourOf(const std::string& node) {
  static const Behaviour kDefault;
  const auto it = g_behaviour->find(node);
  return it == g_behaviour->end() ? kDefault : it->second;
}

// The thread each node last ran on.
std::mutex g_threads_lock;
// Filled by RecordTask runs under g_threads_lock and cleared in the fixture constructor. A later
// run of the same node overwrites its entry.
std::map<std::string, base::PlatformThreadId> g_threads;

class RecordTask : public TaskBase {
 public:
  // The thread id is stored and thread_gone_of checked under one lock. "gone:" is journalled only
  // if the named node has run and its thread is no longer alive. A node that never ran gives
  // "alive:".
  void Run(RuntimeObject* node) override {
    const Behaviour& behaviour = BehaviourOf(node->name());
    {
      std::lock_guard<std::mutex> lock(g_threads_lock);
      g_threads[node->name()] = base::PlatformThread::CurrentId();
      if (!behaviour.thread_gone_of.empty()) {
        const auto it = g_threads.find(behaviour.thread_gone_of);
        g_journal->Add(it != g_threads.end() && !test::IsThreadAlive(it->second)
                           ? "gone:" + behaviour.thread_gone_of
                           : "alive:" + behaviour.thread_gone_of);
      }
    }
    // The thread name identifies where the node ran: "Setup_Main" for thread="UI",
    // "Setup_FileThread" for File, and "Thread_<node>" for a node with no thread attribute, as the
    // tests expect.
    g_journal->Add("run:" + node->name() + "@" + base::PlatformThread::GetName());
    if (behaviour.sleep_ms) base::PlatformThread::Sleep(behaviour.sleep_ms);
    for (const auto& [key, value] : behaviour.writes)
      setup::SetupContext::SetString(key, value);
    g_journal->Add("done:" + node->name());
  }
};

// Writes "Loop" = "again" on its first two runs and "done" on the third.
class CountingTask : public TaskBase {
 public:
  // Counts instances the factory makes. Comparing it with runs shows whether each trigger got a
  // fresh instance.
  CountingTask() { ++constructed; }
  void Run(RuntimeObject* node) override {
    // A second Run on the same object journals "instance reused", which the self-following test
    // expects never to see.
    if (++runs_of_this_instance_ != 1) g_journal->Add("instance reused");
    // The shared count decides the value across instances: runs 1 and 2 write "again", run 3
    // writes "done".
    const int run = ++runs;
    g_journal->Add("run:" + node->name());
    setup::SetupContext::SetString("Loop", run < 3 ? "again" : "done");
  }
  static inline std::atomic<int> runs{0};
  static inline std::atomic<int> constructed{0};

 private:
  int runs_of_this_instance_ = 0;
};

// A wizard page: shows (journals) itself; its "button" quits the nested run.
class PageTask : public TaskBaseUI {
 public:
  // Journals the page and, when page_quit_after_ms is at least 0, posts a delayed task on the
  // current loop that journals "page-quit:" and quits that loop. With -1 nothing is posted, so no
  // quit is ever scheduled.
  void Run(RuntimeObject* node) override {
    g_journal->Add("page:" + node->name());
    const int quit_after = BehaviourOf(node->name()).page_quit_after_ms;
    if (quit_after < 0) return;
    // The name is captured by value so the delayed lambda does not depend on |node|.
    const std::string name = node->name();
    base::MessageLoop::current()->PostDelayedTask(
        FROM_HERE,
        [name] {
          g_journal->Add("page-quit:" + name);
          base::MessageLoop::current()->Quit();
        },
        base::MillisecondsToDelta(quit_after));
  }
};

// Carried to a thread that has already stopped, whatever thread the flow
// names: the post to it fails.
class UnreachableThreadTask : public RecordTask {
 public:
  // Ignores the runner the flow chose. It starts a thread, keeps its runner and stops the thread,
  // so every post through the stored runner fails.
  void SetTaskRunner(
      base::scoped_refptr<base::SingleThreadTaskRunner> runner) override {
    base::Thread stopped("Stopped");
    EXPECT_TRUE(stopped.Start());
    base::scoped_refptr<base::SingleThreadTaskRunner> stale = stopped.task_runner();
    stopped.Stop();
    TaskBase::SetTaskRunner(std::move(stale));
  }
};

// Makes the private thread of the node "Step" fail to start while alive.
class ScopedStepThreadRefused {
 public:
  // Only the name "Thread_Step", the private thread of node Step, is refused; all other threads
  // start. The destructor clears the predicate so later tests start threads normally.
  ScopedStepThreadRefused() {
    base::Thread::SetStartRefusalForTesting(
        [](const std::string& name) { return name == "Thread_Step"; });
  }
  ~ScopedStepThreadRefused() { base::Thread::SetStartRefusalForTesting(nullptr); }
};

// Records for the test classes, registered by the fixture through Register instead of
// REGISTER_TASK_CLASS.
const TaskRegistration kUnreachableThreadTask{
    &CreateTaskInstance<UnreachableThreadTask>, "UnreachableThreadTask"};
const TaskRegistration kRecordTask{&CreateTaskInstance<RecordTask>, "RecordTask"};
const TaskRegistration kCountingTask{&CreateTaskInstance<CountingTask>, "CountingTask"};
const TaskRegistration kPageTask{&CreateTaskInstance<PageTask>, "PageTask"};

// The setup's threads and main loop as start-up makes them, with the test
// task classes registered.
class TaskEngineTest : public testing::Test {
 protected:
  // The main loop and the setup threads exist before any flow runs. The factory is a singleton, so
  // each test appends the four records again; lookup takes the first match, so the earlier entries
  // answer.
  TaskEngineTest() {
    parameters_.command_line = &command_line_;
    main_loop_.MainMessageLoopStart();
    main_loop_.CreateThreads();
    TaskFactory::GetInstance()->Register(&kRecordTask);
    TaskFactory::GetInstance()->Register(&kCountingTask);
    TaskFactory::GetInstance()->Register(&kPageTask);
    TaskFactory::GetInstance()->Register(&kUnreachableThreadTask);
    g_journal = &journal_;
    g_behaviour = &behaviour_;
    g_threads.clear();
    CountingTask::runs = 0;
    CountingTask::constructed = 0;
  }
  // The threads are shut down before the globals that tasks on them read are cleared.
  ~TaskEngineTest() override {
    main_loop_.ShutdownThreadsAndCleanUp();
    g_journal = nullptr;
    g_behaviour = nullptr;
  }

  // Runs |document| as start-up does and returns the run's exit code. The
  // dispatcher keeps its graph, so a test runs one flow.
  int RunFlow(const std::string& document) {
    const std::wstring flow_file = base::JoinPath(dir_.path(), L"tasks.xml");
    EXPECT_TRUE(base::WriteStringToFile(flow_file, document));
    // A broken engine must fail the test, not hang it.
    base::MessageLoop::current()->PostDelayedTask(
        FROM_HERE,
        [] {
          // QuitAll leaves nested runs too, such as a page's, so a hang ends here and shows up as
          // a "timeout" entry.
          g_journal->Add("timeout");
          base::MessageLoop::current()->QuitAll();
        },
        base::MillisecondsToDelta(20000));
    // Init continues on the Dispatch thread. The main loop below returns only once the run ends or
    // the timeout fires.
    TaskDispatcher::GetInstance()->Init(flow_file, document);
    main_loop_.RunMainMessageLoop();
    EXPECT_EQ(-1, journal_.IndexOf("timeout")) << "the flow did not end";
    EXPECT_FALSE(base::PathExists(flow_file));
    return main_loop_.GetResultCode();
  }

  base::AtExitManager exit_manager_;
  base::CommandLine command_line_{{L"setup.exe"}};
  setup::MainFunctionParams parameters_;
  // Declared after parameters_, so it gets a constructed object. parameters_.command_line is
  // filled in the fixture's constructor body.
  setup::SetupMainLoop main_loop_{parameters_};
  test::ScopedTempDir dir_;
  Journal journal_;
  std::map<std::string, Behaviour> behaviour_;
};

// Each thread attribute maps to a setup thread's name, and a node without one runs on its own
// "Thread_<node>". Join waits for all four before Exit.
TEST_F(TaskEngineTest, RunsEachNodeOnItsThreadAndEndsWithExitCodeZero) {
  const int exit_code = RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="OnUI;OnFile;OnDispatch;OnPrivate"/></RuntimeObject>
    <RuntimeObject name="Join"><In object="OnUI;OnFile;OnDispatch;OnPrivate"/><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="OnUI" thread="UI"><Out object="Join"/></RuntimeObject>
    <RuntimeObject name="OnFile" thread="File"><Out object="Join"/></RuntimeObject>
    <RuntimeObject name="OnDispatch" thread="Dispatch"><Out object="Join"/></RuntimeObject>
    <RuntimeObject name="OnPrivate"><Out object="Join"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)");
  EXPECT_EQ(setup::kExitCodeRunEnded, exit_code);
  EXPECT_EQ(1, journal_.Count("run:OnUI@Setup_Main"));
  EXPECT_EQ(1, journal_.Count("run:OnFile@Setup_FileThread"));
  EXPECT_EQ(1, journal_.Count("run:OnDispatch@Setup_DispatchThread"));
  EXPECT_EQ(1, journal_.Count("run:OnPrivate@Thread_OnPrivate"));
}

// Sleep in milliseconds of A, B and C, which decides which predecessor of Close finishes last.
struct FanInOrder {
  int a, b, c;
};
class FanInOrderTest : public TaskEngineTest,
                       public testing::WithParamInterface<FanInOrder> {};

TEST_P(FanInOrderTest, JoinStartsOnceAfterTheLastPredecessor) {
  // With {0, 40, 80}, A finishes first and C last. Close must start exactly once, after "done:C",
  // not on the first completion.
  behaviour_["A"].sleep_ms = GetParam().a;
  behaviour_["B"].sleep_ms = GetParam().b;
  behaviour_["C"].sleep_ms = GetParam().c;
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="A;B;C"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="A"><Out object="Close"/></RuntimeObject>
    <RuntimeObject name="B"><Out object="Close"/></RuntimeObject>
    <RuntimeObject name="C"><Out object="Close"/></RuntimeObject>
    <RuntimeObject name="Close" thread="UI"><In object="A;B;C"/><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(1, journal_.Count("run:Close@Setup_Main"));
  const int close = journal_.IndexOf("run:Close@Setup_Main");
  for (const char* done : {"done:A", "done:B", "done:C"})
    EXPECT_LT(journal_.IndexOf(done), close) << done;
}

// The orders cover the last finisher being C, A and B.
INSTANTIATE_TEST_SUITE_P(FinishingOrders, FanInOrderTest,
                         testing::Values(FanInOrder{0, 40, 80},
                                         FanInOrder{80, 40, 0},
                                         FanInOrder{40, 80, 0}));

// The value Check writes to CheckResult, and the one node whose condition should then hold.
class ConditionTest : public TaskEngineTest,
                      public testing::WithParamInterface<
                          std::pair<const char*, const char*>> {};

TEST_P(ConditionTest, OnlyTheMatchingSuccessorStarts) {
  const auto [value, expected] = GetParam();
  // Check writes CheckResult before "done:Check". With ("Other", "Other") only CheckResult=Other
  // holds, and Unwritten's key is never written, so it never runs.
  behaviour_["Check"].writes = {{"CheckResult", value}};
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Check">
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="Check"><Out object="OK;Cancel;Other;Unwritten"/></RuntimeObject>
    <RuntimeObject name="OK"><In condition="CheckResult=ResultOK"/><Out object="Exit"/></RuntimeObject>
    <RuntimeObject name="Cancel"><In condition="CheckResult=ResultCancel"/><Out object="Exit"/></RuntimeObject>
    <RuntimeObject name="Other"><In condition="CheckResult=Other"/><Out object="Exit"/></RuntimeObject>
    <RuntimeObject name="Unwritten"><In condition="NeverWritten=x"/><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  for (const char* node : {"OK", "Cancel", "Other", "Unwritten"}) {
    EXPECT_EQ(std::string(node) == expected ? 1 : 0,
              journal_.Count(std::string("done:") + node))
        << node;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ConditionTest,
    testing::Values(std::make_pair("ResultOK", "OK"),
                    std::make_pair("ResultCancel", "Cancel"),
                    std::make_pair("Other", "Other")));

// Start lists Second before First, and both go to the File thread. Second's run should therefore
// be journalled first, whatever order the Join's In list gives.
TEST_F(TaskEngineTest, SuccessorsStartInOutListOrder) {
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Second;First"/></RuntimeObject>
    <RuntimeObject name="Join"><In object="First;Second"/><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="First" thread="File"><Out object="Join"/></RuntimeObject>
    <RuntimeObject name="Second" thread="File"><Out object="Join"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_LT(journal_.IndexOf("run:Second@Setup_FileThread"),
            journal_.IndexOf("run:First@Setup_FileThread"));
}

TEST_F(TaskEngineTest, PrivateThreadIsGoneBeforeSuccessorsStart) {
  // Next looks up CheckSystem's private thread and expects it to have ended before Next runs.
  behaviour_["Next"].thread_gone_of = "CheckSystem";
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="CheckSystem">
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="CheckSystem"><Out object="Next"/></RuntimeObject>
    <RuntimeObject name="Next"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(1, journal_.Count("run:CheckSystem@Thread_CheckSystem"));
  EXPECT_EQ(1, journal_.Count("gone:CheckSystem"));
}

TEST_F(TaskEngineTest, PageCompletesOnlyAfterItsNestedRunQuits) {
  // Page shows on the UI thread and quits its nested run after 80 ms. Tick, also on UI, must run
  // during that time. After, Page's successor, must run only after the quit.
  behaviour_["Page"].page_quit_after_ms = 80;
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Page;Tick"/></RuntimeObject>
  </Task>
  <Task name="PageTask" class="PageTask">
    <RuntimeObject name="Page" thread="UI"><Out object="After"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="Tick" thread="UI"/>
    <RuntimeObject name="After"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  const int page = journal_.IndexOf("page:Page");
  const int tick = journal_.IndexOf("run:Tick@Setup_Main");
  const int quit = journal_.IndexOf("page-quit:Page");
  const int after = journal_.IndexOf("run:After@Thread_After");
  ASSERT_GE(page, 0);
  EXPECT_LT(page, tick) << "UI tasks run inside the page's nested run";
  EXPECT_LT(tick, quit);
  EXPECT_LT(quit, after);
}

TEST_F(TaskEngineTest, TaskExitEndsTheRunWhileAPageWaits) {
  // Exiter sleeps 50 ms and then triggers Exit while the page still waits and never quits. The run
  // must still end with 0 and no "page-quit:".
  behaviour_["Exiter"].sleep_ms = 50;
  // The page never quits its nested run; the process must still end.
  EXPECT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Page;Exiter"/></RuntimeObject>
  </Task>
  <Task name="PageTask" class="PageTask"><RuntimeObject name="Page" thread="UI"/></Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="Exiter"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(1, journal_.Count("page:Page"));
  EXPECT_EQ(-1, journal_.IndexOf("page-quit:Page"));
}

TEST_F(TaskEngineTest, TriggerWhileRunningKeepsTheRunningInstance) {
  // A completes first and starts X, which sleeps 150 ms. B completes about 30 ms later and
  // triggers X while X is still running; that trigger is dropped, so X runs once.
  behaviour_["B"].sleep_ms = 30;
  behaviour_["X"].sleep_ms = 150;
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="A;B"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="A"><Out object="X"/></RuntimeObject>
    <RuntimeObject name="B"><Out object="X"/></RuntimeObject>
    <RuntimeObject name="X"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(1, journal_.Count("run:X@Thread_X"));
}

TEST_F(TaskEngineTest, NodeFollowingItselfRunsOncePerTriggerWithANewInstance) {
  // Runs 1 and 2 write Loop=again, so Again starts again and Exit's Loop=done fails. Run 3 writes
  // done, so Again's condition fails and Exit starts: 3 runs on 3 instances.
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Again">
  <Task name="CountingTask" class="CountingTask">
    <RuntimeObject name="Again"><In condition="Loop=again"/><Out object="Again;Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit">
    <RuntimeObject name="Exit"><In condition="Loop=done"/></RuntimeObject>
  </Task>
</Tasks>)"));
  EXPECT_EQ(3, CountingTask::runs);
  EXPECT_EQ(3, CountingTask::constructed);
  EXPECT_EQ(-1, journal_.IndexOf("instance reused"));
}

TEST_F(TaskEngineTest, NodeOfAnUnknownClassNeverRunsNorTriggers) {
  // Ghost's class is not registered, so Ghost never runs and never triggers AfterGhost. Exiter
  // still reaches Exit, and the run ends with 0.
  ASSERT_EQ(0, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Ghost;Exiter"/></RuntimeObject>
  </Task>
  <Task name="Ghost" class="NoSuchClass">
    <RuntimeObject name="Ghost"><Out object="AfterGhost"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="AfterGhost"/>
    <RuntimeObject name="Exiter"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(0, journal_.Count("done:AfterGhost"));
  EXPECT_EQ(1, journal_.Count("done:Exiter"));
}

// A step whose thread cannot take it would never complete: every later
// trigger would be dropped as "still running" and the process would wait
// with no window. The run ends instead, as an unstartable flow does.
TEST_F(TaskEngineTest, PrivateThreadThatCannotStartEndsTheRun) {
  // The refusal stays active for the whole RunFlow, and the capture collects the ERROR line the
  // dispatcher writes.
  const ScopedStepThreadRefused refused;
  test::ScopedLogCapture log;
  EXPECT_EQ(setup::kExitCodeFlowNotStarted, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Step"/></RuntimeObject>
  </Task>
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="Step"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(0, journal_.Count("done:Step"));
  EXPECT_EQ(1, log.CountLinesWith(
                   {":ERROR:", "cannot start the thread of Step; the run ends"}));
}

TEST_F(TaskEngineTest, PostThatTheThreadRefusesEndsTheRun) {
  test::ScopedLogCapture log;
  // The Step node runs on the File thread, but UnreachableThreadTask swaps in a stopped thread's
  // runner, so the post fails and the run ends.
  EXPECT_EQ(setup::kExitCodeFlowNotStarted, RunFlow(R"(<Tasks start="Start">
  <Task name="SelectTask" class="SelectTask">
    <RuntimeObject name="Start"><Out object="Step"/></RuntimeObject>
  </Task>
  <Task name="UnreachableThreadTask" class="UnreachableThreadTask">
    <RuntimeObject name="Step" thread="File"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  EXPECT_EQ(0, journal_.Count("done:Step"));
  EXPECT_EQ(1, log.CountLinesWith({":ERROR:", "the thread of Step does not take its step; "
                                              "the run ends"}));
}

class UnstartableFlowTest : public TaskEngineTest,
                            public testing::WithParamInterface<const char*> {};

// Each document fails before any step runs: an unregistered start class, a successor that is never
// defined, or text that is not XML.
TEST_P(UnstartableFlowTest, EndsTheRunWithTheFlowNotStartedCode) {
  EXPECT_EQ(setup::kExitCodeFlowNotStarted, RunFlow(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, UnstartableFlowTest,
    testing::Values(
        // The start object's class is not registered.
        R"(<Tasks start="S"><Task name="T" class="Unknown"><RuntimeObject name="S"/></Task></Tasks>)",
        // A successor is never defined.
        R"(<Tasks start="S"><Task name="T" class="SelectTask"><RuntimeObject name="S"><Out object="Gone"/></RuntimeObject></Task></Tasks>)",
        // Not XML.
        "Tasks start=S"));

// A flow whose steps run but whose next step's class is missing stops short
// of every exit: the run ends instead of waiting for ever, and says where.
TEST_F(TaskEngineTest, AFlowThatStopsShortOfAnExitEndsTheRun) {
  // Start triggers Slow and Ghost. Ghost cannot start, so Exit is never reached. Slow and then
  // AfterSlow still run on their threads before the run ends.
  EXPECT_EQ(setup::kExitCodeFlowNotStarted, RunFlow(R"(<Tasks start="Start">
  <Task name="RecordTask" class="RecordTask">
    <RuntimeObject name="Start"><Out object="Slow;Ghost"/></RuntimeObject>
    <RuntimeObject name="Slow" thread="File"><Out object="AfterSlow"/></RuntimeObject>
    <RuntimeObject name="AfterSlow"/>
  </Task>
  <Task name="Ghost" class="NoSuchClass">
    <RuntimeObject name="Ghost"><Out object="Exit"/></RuntimeObject>
  </Task>
  <Task name="TaskExit" class="TaskExit"><RuntimeObject name="Exit"/></Task>
</Tasks>)"));
  // The run ended only once nothing ran any more.
  EXPECT_EQ(1, journal_.Count("done:AfterSlow"));
}

}  // namespace
}  // namespace task
