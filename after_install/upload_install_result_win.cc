/*
 * Finishes the run's reporting, and always saves the uninstall record. Outside test mode, the
 * result record gets the run mode and machine identity. It is then turned into a framed text
 * request and a binary copy; the copy is written under the roaming application data folder and the
 * request is sent. One tick count is shared by the record listing and the copy's write, so both
 * name the same file.
 */
#include "after_install/upload_install_result.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_report.h"
#include "report/install_result.h"
#include "report/machine_identity_win.h"
#include "report/report_local_copy.h"
#include "report/report_request.h"
#include "report/report_transport_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/run_mode.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace data_report {

namespace {

// The local copy is written after the uninstall record is saved, so it is
// listed (with the folders it will need) before: the uninstaller, and the
// removal before an upgrade, take it with the rest of the installation.
// Nothing is listed when the run never opened a record.
void RecordLocalCopy(const std::wstring& appdata, uint32_t tick_count) {
  install::UninstallXMLBuilder* record = install::UninstallXMLBuilder::GetInstance();
  if (!record->IsRecording()) return;
  for (const std::wstring& folder : base::MissingFolders(LocalCopyFolder(appdata)))
    record->AddDirectory(folder);
  record->AddFile(LocalCopyPath(appdata, tick_count));
}

uint32_t RuntimeValue(const char* key) {
  // An absent key reads as 0; a negative value wraps, e.g. -1 becomes 4294967295.
  int32_t value = 0;
  setup::SetupContext::GetInt(key, &value);
  return static_cast<uint32_t>(value);
}

}  // namespace

void UploadInstallResult::Run(task_object::RuntimeObject*) {
  int32_t test_mode = 0;
  // Test mode needs the key both present and nonzero.
  const bool testing =
      setup::SetupContext::GetInt(setup::kTestModeKey, &test_mode) && test_mode != 0;
  const std::wstring appdata =
      base::ShellFolderPath(CSIDL_APPDATA, base::IfFolderMissing::kCreate);
  const uint32_t copy_tick_count = ::GetTickCount();
  // The listing must come before Save on the next line, or the saved record would not include the
  // copy.
  if (!testing && !appdata.empty()) RecordLocalCopy(appdata, copy_tick_count);
  install::UninstallXMLBuilder::GetInstance()->Save();

  if (testing) {
    LOG(INFO) << "test mode, disable install upload";
    return;
  }

  // The run mode and machine identity are set on the shared record before its fields are copied
  // out below.
  InstallResult* record = InstallResult::GetInstance();
  record->SetInstallMode(setup::GetRunModeCode());
  uint64_t low = 0;
  uint64_t high = 0;
  GetMachineIdentity(&low, &high);
  record->SetMachineIdentity(low, high);

  const ReportFields fields = record->fields();
  const ExtractionGroup extraction = record->extraction();
  const RuntimeGroup runtime = {RuntimeValue(setup::kRuntimeCrtKey),
                                RuntimeValue(setup::kRuntimeMfcKey),
                                RuntimeValue(setup::kRuntimeMfcLocalKey),
                                RuntimeValue(setup::kRuntimeAtlKey)};
  const std::string request = FrameReportRequest(
      BuildInstallCommLine(fields, runtime, extraction),
      DottedAddress(ReportServerAddress()));
  util::MyPickle copy;
  WriteInstallRecord(fields, runtime, extraction, &copy);

  // Without an application data folder no copy is written, yet the request is still sent.
  if (!appdata.empty()) {
    const std::wstring path = WriteLocalCopy(appdata, copy_tick_count, copy);
    if (!path.empty())
      LOG(INFO) << "report copy written to " << base::WideToUTF8(path);
  }
  SendReportWithRetries(request);
}

}  // namespace data_report

REGISTER_TASK_CLASS(data_report::UploadInstallResult, "UploadInstallResult")
