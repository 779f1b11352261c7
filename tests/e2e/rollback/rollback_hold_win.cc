// A test-only first step for the rollback tests' build of the setup: stops
// the run at one exact change, so that a test can kill it there (or act
// while it waits) without timing anything. ORVANE_TEST_HOLD names the
// change as "<record kind>:<n>" (the n-th record of that kind the journal
// writes, e.g. "move:2", "create:10", "register:3", "journal:1" for the
// journal's start); just before that change is made the run logs
// "test hold at <kind> <n>" and waits until the file ORVANE_TEST_RELEASE
// names exists, or for ever when that is unset (the test kills it).
#include <windows.h>

#include <string>

#include "base/logging.h"
#include "rollback/journal_record.h"
#include "rollback/journal_win.h"
#include "task/task_base.h"
#include "task/task_factory.h"

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD length = ::GetEnvironmentVariableW(name, buffer, ARRAYSIZE(buffer));
  return length && length < ARRAYSIZE(buffer) ? std::wstring(buffer, length)
                                              : std::wstring();
}

class InstallRollbackHold : public task::TaskBase {
 public:
  void Run(task_object::RuntimeObject*) override {
    const std::wstring hold = Environment(L"ORVANE_TEST_HOLD");
    const size_t colon = hold.find(L':');
    if (colon == std::wstring::npos) return;
    const std::string kind(hold.begin(), hold.begin() + colon);
    const int at = std::stoi(hold.substr(colon + 1));
    const std::wstring release = Environment(L"ORVANE_TEST_RELEASE");
    auto seen = std::make_shared<int>(0);
    rollback::Journal::ForThisRun()->SetBeforeChangeHookForTesting(
        [=](const rollback::JournalRecord& record) {
          const std::string line = rollback::EncodeRecord(record);
          if (line.substr(0, line.find('\t')) != kind || ++*seen != at) return;
          LOG(INFO) << "test hold at " << kind << " " << at;
          while (release.empty() ||
                 ::GetFileAttributesW(release.c_str()) == INVALID_FILE_ATTRIBUTES) {
            ::Sleep(50);
          }
          LOG(INFO) << "test hold released";
        });
  }
};

}  // namespace

REGISTER_TASK_CLASS(InstallRollbackHold, "InstallRollbackHold")
