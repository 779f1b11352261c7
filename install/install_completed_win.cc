#include "install/install_completed.h"

#include <windows.h>

#include <cstdint>

#include "report/install_result.h"
#include "rollback/journal_win.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "ui/skin/skin_util.h"

namespace install {

namespace {

constexpr uint8_t kCompletedCategory = 1;
constexpr uint8_t kCompletedDetail = 0;
constexpr uint32_t kMillisecondsPerSecond = 1000;

}  // namespace

void InstallCompleted::Run(task_object::RuntimeObject*) {
  // From here on the run has completed: what the removal moved aside goes
  // for good, and the new record may be written.
  rollback::Journal::ForThisRun()->Commit();
  UninstallXMLBuilder::GetInstance()->Release();
  ui::AnnounceInstallEnd(/*completed=*/true);
  // Without a recorded start the duration is the uptime.
  int32_t start = 0;
  setup::SetupContext::GetInt(setup::kStartInstallTickCountKey, &start);
  // Unsigned, so a tick count that wrapped since the start still gives the
  // time between them.
  const uint32_t elapsed = ::GetTickCount() - static_cast<uint32_t>(start);
  data_report::InstallResult* result = data_report::InstallResult::GetInstance();
  result->SetInstallSeconds(elapsed / kMillisecondsPerSecond);
  result->SetResultPair(kCompletedCategory, kCompletedDetail);
}

}  // namespace install

REGISTER_TASK_CLASS(install::InstallCompleted, "InstallCompleted")
