#include "data_report/init_upload_install_result.h"

#include <windows.h>

#include <string>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/sys_string_conversions.h"
#include "report/install_report.h"
#include "report/install_result.h"
#include "report/report_transport_win.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/setup_version.h"
#include "task/task_factory.h"

namespace data_report {

namespace {

constexpr wchar_t kCurrentLanguage[] = L"2052";
constexpr char kThirdText[] = "0.0.0";

// The "version" value of the earlier installation; empty when absent.
std::wstring ReadPreviousVersion() {
  base::RegKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_READ) != ERROR_SUCCESS)
    return std::wstring();
  std::wstring value;
  DWORD type = REG_NONE;
  LONG error = key.ReadString(setup::kVersionValue, &value, &type);
  if (error == ERROR_SUCCESS && type != REG_SZ) error = ERROR_UNSUPPORTED_TYPE;
  if (error != ERROR_SUCCESS) {
    if (error != ERROR_FILE_NOT_FOUND)
      LOG(ERROR) << "read previous version failed, ErrorID = " << error;
    return std::wstring();
  }
  return value;
}

}  // namespace

void InitUploadInstallResult::Run(task_object::RuntimeObject*) {
  using setup::SetupContext;
  // Each key is expected to be new: this is the flow's first step.
  bool result =
      SetupContext::SetWString(setup::kCurrentVersionKey, setup::kSetupVersion);
  DCHECK(result);
  result = SetupContext::SetWString(setup::kCurrentLanguageKey, kCurrentLanguage);
  DCHECK(result);
  InstallResult* record = InstallResult::GetInstance();

  // The report server's name is looked up beside the run, so the report at
  // its end need not wait for a name server. A test run sends nothing.
  int32_t test_mode = 0;
  if (!SetupContext::GetInt(setup::kTestModeKey, &test_mode) || test_mode == 0)
    StartReportServerLookup();

  const std::wstring previous = ReadPreviousVersion();
  if (!previous.empty()) {
    SetupContext::SetWString(setup::kPreviousVersionKey, previous);
    record->SetPreviousVersionCode(PreviousVersionCode(previous));
  }
  record->SetSetupVersion(base::SysWideToNativeMB(setup::kSetupVersion),
                          kThirdText);

  // The extended structure first; systems that predate it take the plain
  // one.
  OSVERSIONINFOEXW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  auto* plain = reinterpret_cast<OSVERSIONINFOW*>(&version);
  bool queried = ::GetVersionExW(plain);
  if (!queried) {
    version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    queried = ::GetVersionExW(plain);
  }
  if (!queried) {
    LOG(ERROR) << "GetVersionEx Fail, ErrorID = " << ::GetLastError();
    return;
  }
  record->SetOperatingSystem(OperatingSystemText(
      version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion,
      version.dwBuildNumber));
}

}  // namespace data_report

REGISTER_TASK_CLASS(data_report::InitUploadInstallResult, "InitUploadInstallResult")
