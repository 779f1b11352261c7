#include "uninstall/uninstall_task.h"

#include <windows.h>

#include <cstdint>

#include <string>

#include "base/executable_path_win.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "removal/rollback_places_win.h"
#include "rollback/account_win.h"
#include "rollback/journal_folder_win.h"
#include "rollback/journal_win.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/window_property.h"
#include "task/task_factory.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "ui/skin/setup_messages.h"

namespace uninstall {
namespace {

// Starts the run's rollback journal before its first change. Without one
// (the folder or the file cannot be made) the run goes on as it would
// have before there were journals, and says so in the log.
void StartJournal() {
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  std::string type;
  std::wstring previous_path;
  setup::SetupContext::GetString(setup::kPreviousInstallTypeKey, &type);
  if (type == setup::kNewSetup)
    setup::SetupContext::GetWString(setup::kPreviousInstallPathKey, &previous_path);

  rollback::Journal::Start start;
  start.folder = rollback::JournalFolderPath();
  if (!rollback::PrepareJournalFolder(start.folder)) {
    LOG(ERROR) << "no rollback journal for this run: a failure cannot be undone";
    return;
  }
  start.run_id = rollback::Journal::NewRunId();
  start.user_sid = rollback::CurrentUserSid();
  start.install_path = base::StripTrailingSeparators(install_path);
  start.previous_path = base::StripTrailingSeparators(previous_path);
  start.places = install::ProductPlaces(start.install_path, start.previous_path);
  start.resume_program = base::ExecutablePath();
  // The record of this run is written only once the run has completed.
  if (rollback::Journal::ForThisRun()->Begin(std::move(start)))
    install::UninstallXMLBuilder::GetInstance()->Hold();
}

}  // namespace

void UninstallTask::Run(task_object::RuntimeObject*) {
  StartJournal();
  HWND progress_page = setup::WindowFromProperty(setup::kInstallProgressDialogHandleKey);
  if (progress_page && ::IsWindow(progress_page))
    ::PostMessageW(progress_page, ui::WM_SETUP_PROGRESS_START, 0, 0);
  const bool result = setup::SetupContext::SetInt(
      setup::kStartInstallTickCountKey, static_cast<int32_t>(::GetTickCount()));
  DCHECK(result);
  if (!result) LOG(ERROR) << "StartInstallTickCount not stored";
}

}  // namespace uninstall

REGISTER_TASK_CLASS(uninstall::UninstallTask, "UninstallTask")
