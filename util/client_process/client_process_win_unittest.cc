// The searches and the watchers against real sample clients started in the
// prefix: the maker's current and old-generation clients, its application
// host and a "Lumo.exe" of another company.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/path_util.h"
#include "gtest/gtest.h"
#include "tests/test_support/multiprocess.h"
#include "tests/test_support/sample_payload_win.h"
#include "tests/test_support/scoped_program_win.h"
#include "tests/test_support/scoped_temp_dir.h"
#include "tests/test_support/wait_until.h"
#include "util/client_process/client_process_win.h"
#include "util/client_process/process_watcher_win.h"

namespace client_process {
namespace {

using Ids = std::vector<DWORD>;

// Each test places its sample programs below a fresh temporary folder, and At gives their full
// paths for comparison.
class ClientProcessTest : public testing::Test {
 protected:
  std::wstring At(const wchar_t* relative) {
    return base::JoinPath(temp_.path(), relative);
  }
  test::ScopedTempDir temp_;
};

TEST_F(ClientProcessTest, SearchesTellTheMakersClientsApart) {
  test::ScopedProgram current(ORVANE_EXE_SAMPLE_LUMO, At(L"cur\\Lumo.exe"));
  // The upper-case file name checks that the name searches ignore case.
  test::ScopedProgram old(ORVANE_EXE_SAMPLE_LUMO_2008, At(L"old\\LUMO.EXE"));
  test::ScopedProgram foreign(ORVANE_EXE_SAMPLE_LUMO_FOREIGN, At(L"foreign\\Lumo.exe"));
  test::ScopedProgram host(ORVANE_EXE_SAMPLE_LUMO_APP, At(L"app\\LumoApp.exe"));
  ASSERT_TRUE(current.started() && old.started() && foreign.started() && host.started());

  Ids old_generation;
  Ids others;
  // Of the three same-named clients, only the maker's two are split; the other company's copy goes
  // to neither list.
  SplitClientProcesses(&old_generation, &others);
  EXPECT_EQ(Ids{old.id()}, old_generation);
  EXPECT_EQ(Ids{current.id()}, others) << "the other company's Lumo.exe is no client";

  // The application host is found by a mixed-case name, and a name no sample runs gives an empty
  // list.
  EXPECT_EQ(Ids{host.id()}, FindMakerProcesses(L"lumoapp.EXE"));
  EXPECT_EQ(Ids{}, FindMakerProcesses(L"Vela.exe"));

  std::wstring path;
  EXPECT_TRUE(IsMakerProcessRunning(L"Lumo.exe", &path));
  // Both maker clients run and which one comes last in the snapshot is not fixed, so either path
  // is accepted.
  EXPECT_TRUE(_wcsicmp(path.c_str(), At(L"cur\\Lumo.exe").c_str()) == 0 ||
              _wcsicmp(path.c_str(), At(L"old\\LUMO.EXE").c_str()) == 0)
      << path;
  EXPECT_FALSE(IsMakerProcessRunning(L"Vela.exe", nullptr));

  EXPECT_EQ(L"Halden Software", VersionString(At(L"foreign\\Lumo.exe"), L"CompanyName"));
  EXPECT_EQ(L"Lumo", VersionString(At(L"cur\\Lumo.exe"), L"ProductName"));
  // A file that does not exist gives an empty string rather than an error.
  EXPECT_EQ(L"", VersionString(At(L"missing.exe"), L"CompanyName"));
}

TEST_F(ClientProcessTest, OnlyTheMakersOwnProgramOfANameIsFound) {
  test::ScopedProgram foreign(ORVANE_EXE_SAMPLE_LUMO_FOREIGN, At(L"Lumo.exe"));
  ASSERT_TRUE(foreign.started());
  Ids old_generation;
  Ids others;
  SplitClientProcesses(&old_generation, &others);
  EXPECT_TRUE(old_generation.empty() && others.empty());
  EXPECT_FALSE(IsMakerProcessRunning(L"Lumo.exe", nullptr));
  // ProcessesNamed applies no company filter, so the other company's program is still listed.
  std::vector<Process> all = ProcessesNamed(L"Lumo.exe");
  ASSERT_EQ(1u, all.size());
  EXPECT_EQ(foreign.id(), all[0].id);
}

TEST_F(ClientProcessTest, WatchersWaitForThePoliteAndKillTheStubborn) {
  test::ScopedProgram polite(ORVANE_EXE_SAMPLE_LUMO, At(L"a\\Lumo.exe"));
  test::ScopedProgram stubborn(ORVANE_EXE_SAMPLE_LUMO, At(L"b\\Lumo.exe"),
                               L"/ignore-endsession");
  ASSERT_TRUE(polite.started() && stubborn.started());
  ASSERT_EQ(0, RunningWatcherCount());

  // The polite one has far longer than it needs. The stubborn one's short
  // watcher starts only once it has ignored the request, so a loaded
  // machine that is slow to deliver the request cannot make it killed
  // first.
  ASSERT_TRUE(StartProcessWatcher(polite.id(), 60000));
  EXPECT_EQ(1, RunningWatcherCount()) << "counted before the thread runs";
  PostToWindowsOf({polite.id(), stubborn.id()}, WM_ENDSESSION, 1, 1);
  // The sample clients append markers to a shared file; this tells when the stubborn one has
  // received WM_ENDSESSION and logged that it ignored it.
  const auto ignored = [] {
    std::string text;
    base::ReadFileToString(test::SampleMarkerPath(L"Lumo.exe"), &text);
    return text.find("[WM_ENDSESSION ignored]\n") != std::string::npos;
  };
  test::WaitUntil(ignored, 60000, 10);
  ASSERT_TRUE(ignored()) << "the stubborn client never got the request";
  // HasExited(0) checks without waiting, so this confirms the stubborn client is still alive
  // before its short watcher starts.
  EXPECT_FALSE(stubborn.HasExited(0)) << "it ignored the request and stays";
  ASSERT_TRUE(StartProcessWatcher(stubborn.id(), 500));
  EXPECT_LE(1, RunningWatcherCount()) << "counted before the thread runs";

  // Polls every 10 ms for up to 60 s: the polite client exits on the request, and the stubborn one
  // is terminated when its 500 ms watcher expires.
  test::WaitUntil([] { return RunningWatcherCount() == 0; }, 60000, 10);
  EXPECT_EQ(0, RunningWatcherCount());
  EXPECT_TRUE(polite.HasExited());
  EXPECT_TRUE(stubborn.HasExited());
  // Both markers show the polite client handled the request and the stubborn one ignored it, so
  // its exit came from the watcher.
  const std::string markers = test::SampleMarker(L"Lumo.exe");
  EXPECT_NE(std::string::npos, markers.find("[WM_ENDSESSION]\n"));
  EXPECT_NE(std::string::npos, markers.find("[WM_ENDSESSION ignored]\n"));
}

TEST_F(ClientProcessTest, AWatcherOfAProcessAlreadyGoneEndsAtOnce) {
  // Whether the id cannot be opened or its watcher ends at once, the count must reach zero well
  // within the 5 s wait.
  ASSERT_TRUE(StartProcessWatcher(0xFFFFFFF0, 60000));
  test::WaitUntil([] { return RunningWatcherCount() == 0; }, 5000, 10);
  EXPECT_EQ(0, RunningWatcherCount());
}

// What runs from below a folder and is the maker's: not the other
// company's program there, not the maker's program in a sibling folder
// whose name merely begins the same, not the caller itself.
TEST_F(ClientProcessTest, MakerProcessesInsideAFolder) {
  test::ScopedProgram inside(ORVANE_EXE_SAMPLE_LUMO, At(L"Vela\\Bin\\Lumo.exe"));
  test::ScopedProgram deeper(ORVANE_EXE_SAMPLE_LUMO_APP, At(L"Vela\\Bin\\Sub\\LumoApp.exe"));
  test::ScopedProgram foreign(ORVANE_EXE_SAMPLE_LUMO_FOREIGN, At(L"Vela\\Lumo.exe"));
  test::ScopedProgram sibling(ORVANE_EXE_SAMPLE_LUMO, At(L"Vela2\\Lumo.exe"));
  ASSERT_TRUE(inside.started() && deeper.started() && foreign.started() && sibling.started());
  Ids found;
  // Searching with the upper-case folder name checks that the folder match ignores case; deeper's
  // id as the caller excludes it, and the other company's program is filtered out by company.
  for (const Process& process : MakerProcessesInside(At(L"VELA"), deeper.id()))
    found.push_back(process.id);
  EXPECT_EQ(Ids{inside.id()}, found);
  found.clear();
  // With no exclusion, both maker programs below the folder are found at any depth, but the
  // sibling folder that merely begins the same is not. Sorting removes the dependence on snapshot
  // order.
  for (const Process& process : MakerProcessesInside(At(L"Vela"), 0)) found.push_back(process.id);
  std::sort(found.begin(), found.end());
  Ids expected = {inside.id(), deeper.id()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, found);
  EXPECT_TRUE(MakerProcessesInside(L"", 0).empty());
}

TEST_F(ClientProcessTest, TerminateEndsTheProcess) {
  test::ScopedProgram client(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"));
  ASSERT_TRUE(client.started());
  EXPECT_TRUE(TerminateProcessById(client.id()));
  EXPECT_TRUE(client.HasExited(5000));
  EXPECT_FALSE(TerminateProcessById(0xFFFFFFF0));
}

// Carries the stubborn client's id to the child, and its presence marks a run as the child.
constexpr char kChildEnv[] = "ORVANE_WATCHER_CHILD";

// Run only as a child of the test below: leaves while its watcher of the
// program named by |kChildEnv| still waits.
TEST(WatcherAtExitChild, EndsWhileItsWatcherWaits) {
  const std::string id = test::GetEnv(kChildEnv);
  if (id.empty()) GTEST_SKIP() << "only run as a child of the test below";
  // A 60 s watcher that is still waiting when this child returns from the test and its process
  // exits.
  ASSERT_TRUE(StartProcessWatcher(static_cast<DWORD>(std::stoul(id)), 60000));
  EXPECT_EQ(1, RunningWatcherCount());
}

TEST_F(ClientProcessTest, AProcessEndsCleanlyWhileAWatcherStillWaits) {
  test::ScopedProgram stubborn(ORVANE_EXE_SAMPLE_LUMO, At(L"Lumo.exe"),
                               L"/ignore-endsession");
  ASSERT_TRUE(stubborn.started());
  // Runs the child test in a separate process with the client's id in its environment; the message
  // ties the expected 1 to the child exiting with 0.
  EXPECT_EQ(1, test::RunChildTests("WatcherAtExitChild.*", 1, kChildEnv,
                                   std::to_string(stubborn.id())))
      << "the child's exit with a watcher still waiting did not end with 0";
  // The client must still run, because the child's watcher ended with the child instead of
  // terminating it.
  EXPECT_FALSE(stubborn.HasExited(300)) << "the watcher went with its process";
}

}  // namespace
}  // namespace client_process
