/*
 * Checks the task catalogue and the task factory's registration table against a list written out
 * by hand. The catalogue must equal that list element for element. Every registered class must
 * appear in the list, in strictly rising list positions, and five classes must be registered. The
 * tests also check three more rules: lookup by class name is an exact, case-sensitive match, the
 * earliest entry wins when a name repeats, and registrations beyond TaskFactory::kMaxEntries are
 * dropped.
 */
#include "task/task_factory.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/at_exit.h"
#include "gtest/gtest.h"
#include "task/flow_control/select_task.h"
#include "task/task_base.h"
#include "task/task_catalogue.h"

namespace task {
namespace {

// The documented catalogue, written out here rather than taken from the
// code, so that a class dropped, renamed or moved there fails this test.
const std::vector<std::string> kDocumentedCatalogue = {
    "SelectTask", "TaskExit", "TestTask", "CheckExtractComponentResult",
    "CopyDuplicateFile", "CreateShortcut", "ExtractFiles", "FixUserAssist",
    "InstallCompleted", "InstallKB2412687", "InstallSSO", "InstallVC10",
    "SendShouldInstallBitmap", "WaitLumoExit", "RegistryTask", "RegsvrTask",
    "SetUpdateType", "CheckUninstallMSIResult", "ClearInstallDir",
    "DeleteFiles", "UninstallTask", "UninstallUploadResult",
    "CancelExitFlowStart", "CancleInstall", "CheckCurrentVersion",
    "CheckNeedUinstallOldVersion", "CheckPath", "CheckPathFailed",
    "CheckLumoRunning", "CheckLumoRunningBeforeInstall", "CheckRunningMutex",
    "CheckSetupTrusted", "CheckSystem", "CheckSystemVersion", "ClearSafeBase",
    "DisableLumoProtect", "ExtractComponent", "ExtractLumoDownloader",
    "GetExtractSize", "InitGDIPlus", "InitTempDir", "KillOrvaneProcess",
    "ChangeDialog", "CloseDialog", "CloseDialogInstallProgress",
    "CreateDialogCheckSystem", "CreateDialogInstallProgress",
    "CreateDialogQueue", "DelayInitDialog", "HookAccelertorKey", "ShowDialog",
    "ShowDialogInstallProgress", "InitUploadInstallResult",
    "UploadInstallResult", "CheckNeedReboot", "ClearTempDir", "ExecuteReboot",
    "ExitFlowStart", "FixTaskbar", "MoveUserData", "OpenFirewall",
    "SetStartRunExe", "ShowNewFeature", "WriteSetupConfigure",
    "CheckExtractFilesResult", "CheckInstallLPResult", "FailedExitFlowStart",
    "InstallFailed",
};

// EXPECT_EQ on two vectors compares order as well as contents, so a class moved within the
// catalogue fails here, not just one added or lost.
TEST(TaskFactoryTest, CatalogueIsTheDocumentedOne) {
  EXPECT_EQ(kDocumentedCatalogue, TaskCatalogue());
}

TEST(TaskFactoryTest, RegisteredClassesStandInCatalogueOrder) {
  base::AtExitManager exit_manager;
  const TaskFactory* factory = TaskFactory::GetInstance();
  // An empty table would pass the ordering loop below without checking anything, so it is refused
  // first.
  ASSERT_GT(factory->count(), 0u);
  // Each entry is a documented class, later in the catalogue than the one
  // before it, whatever order the class files were linked in.
  size_t previous = 0;
  std::set<std::string> registered;
  for (size_t i = 0; i < factory->count(); ++i) {
    // Registration order is read straight from the table, entry by entry.
    const std::string name = factory->entry(i)->class_name;
    const auto it =
        std::find(kDocumentedCatalogue.begin(), kDocumentedCatalogue.end(), name);
    // ASSERT stops the test here, since an undocumented name has no position to compare.
    ASSERT_NE(kDocumentedCatalogue.end(), it) << name << " is not a documented class";
    // The position is the name's index in the documented list. For example, "SelectTask" is 0 and
    // "TaskExit" is 1.
    const size_t position = static_cast<size_t>(it - kDocumentedCatalogue.begin());
    if (i > 0) {
      // The comparison is strictly greater, so a class registered twice also fails. A second
      // "SelectTask" after "TaskExit" gives 0, which is not greater than 1.
      EXPECT_GT(position, previous) << name;
    }
    previous = position;
    registered.insert(name);
  }
  for (const char* engine_class :
       {"SelectTask", "TaskExit", "ExitFlowStart", "FailedExitFlowStart",
        "CancelExitFlowStart"}) {
    // A set's count is only 0 or 1, so this checks presence. Duplicates were already caught by the
    // strict ordering.
    EXPECT_EQ(1u, registered.count(engine_class)) << engine_class;
  }
}

TEST(TaskFactoryTest, LookupIsExactAndCaseSensitive) {
  base::AtExitManager exit_manager;
  const TaskFactory* factory = TaskFactory::GetInstance();
  // Create hands back ownership, and the dynamic_cast proves that the entry built the SelectTask
  // class itself.
  std::unique_ptr<TaskBase> task = factory->Create("SelectTask");
  EXPECT_NE(nullptr, dynamic_cast<SelectTask*>(task.get()));
  // Case, a trailing blank, an empty name, and a name missing from the catalogue must all give
  // null, not a near match.
  EXPECT_EQ(nullptr, factory->Create("selecttask"));
  EXPECT_EQ(nullptr, factory->Create("SelectTask "));
  EXPECT_EQ(nullptr, factory->Create(""));
  EXPECT_EQ(nullptr, factory->Create("CheckDisableLumoProtectResult"));
}

// A minimal TaskBase with a no-op Run, so that an entry's creation function can be told apart from
// SelectTask's.
class NamedTask : public TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {}
};

TEST(TaskFactoryTest, TableHoldsAtMost96EntriesAndFirstMatchWins) {
  base::AtExitManager exit_manager;
  TaskFactory* factory = TaskFactory::GetInstance();
  // Static storage keeps the address handed to Register valid for as long as the singleton's table
  // may hold it.
  static const TaskRegistration kShadow{&CreateTaskInstance<NamedTask>,
                                        "SelectTask"};
  factory->Register(&kShadow);
  // The shadow entry is appended after the real one, so SelectTask still coming back shows that
  // the first matching entry wins.
  EXPECT_NE(nullptr, dynamic_cast<SelectTask*>(factory->Create("SelectTask").get()));

  static const TaskRegistration kFiller{&CreateTaskInstance<NamedTask>, "Filler"};
  static const TaskRegistration kExtra{&CreateTaskInstance<NamedTask>, "Extra"};
  while (factory->count() < TaskFactory::kMaxEntries) factory->Register(&kFiller);
  factory->Register(&kExtra);
  // The registration past capacity is dropped: the count stays at the limit and "Extra" cannot be
  // created.
  EXPECT_EQ(TaskFactory::kMaxEntries, factory->count());
  EXPECT_EQ(nullptr, factory->Create("Extra"));
  EXPECT_NE(nullptr, factory->Create("Filler"));
}

}  // namespace
}  // namespace task
