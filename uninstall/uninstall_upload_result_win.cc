/*
 * Reports the removal of a previous version unless TestMode is read as non-zero: the stored
 * PreviousVersion, converted to the system's multibyte encoding, and an OS code from GetVersionExW
 * go into one line, which is framed for the report server's dotted address and handed to the
 * retrying sender, whose failure is only logged. A missing TestMode lets the report go; a missing
 * PreviousVersion sends an empty version.
 */
#include "uninstall/uninstall_upload_result.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/sys_string_conversions.h"
#include "report/report_request.h"
#include "report/report_transport_win.h"
#include "report/uninstall_report.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace uninstall {

namespace {

// Empty when the system will not say its version.
std::string OsCode() {
  OSVERSIONINFOW version = {};
  // GetVersionExW fails unless the size field is set to the structure's size.
  version.dwOSVersionInfoSize = sizeof(version);
  if (!::GetVersionExW(&version)) {
    LOG(ERROR) << "GetVersionEx Fail, ErrorID = " << ::GetLastError();
    return std::string();
  }
  return data_report::UninstallOsCode(version.dwPlatformId,
                                      version.dwMajorVersion,
                                      version.dwMinorVersion);
}

}  // namespace

void UninstallUploadResult::Run(task_object::RuntimeObject*) {
  int32_t test_mode = 0;
  if (setup::SetupContext::GetInt(setup::kTestModeKey, &test_mode) &&
      test_mode != 0) {
    LOG(INFO) << "test mode, disable uninstall upload";
    return;
  }
  std::wstring previous_version;
  setup::SetupContext::GetWString(setup::kPreviousVersionKey,
                                  &previous_version);
  const std::string request = data_report::FrameReportRequest(
      data_report::BuildUninstallCommLine(
          base::SysWideToNativeMB(previous_version), OsCode()),
      data_report::DottedAddress(data_report::ReportServerAddress()));
  if (!data_report::SendReportWithRetries(request))
    LOG(WARNING) << "uninstall report not delivered";
}

}  // namespace uninstall

REGISTER_TASK_CLASS(uninstall::UninstallUploadResult, "UninstallUploadResult")
