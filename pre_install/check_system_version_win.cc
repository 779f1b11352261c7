/*
 * Runs the system checks in a fixed order and stops at the first refusal: the version query, the
 * platform, the NT version, administrator rights, then the browser version on NT 5. Each refusal
 * goes through Refuse, which shows the text, records the category with detail 1 and sets the check
 * result to cancel. Only a run that passes every check sets it to OK. The administrator test is
 * the function given to the constructor, the system's own by default.
 */
#include "pre_install/check_system_version.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <system_error>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "base/version_compare.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "ui/skin/skin_util.h"
#include "util/file_security/file_security_helper_win.h"

namespace pre_install {

namespace {

constexpr wchar_t kVersionQueryFailedText[] = L"操作系统版本检测失败，安装无法继续。";
constexpr wchar_t kUnsupportedSystemText[] =
    L"您的操作系统不能支持[ProductName]，您需要升级到Windows 2000 "
    L"sp2或以上的操作系统才能使用[ProductName]。";
constexpr wchar_t kNotAdministratorText[] =
    L"您需要获得系统管理员权限才能安装[ProductName]。";
constexpr wchar_t kOldBrowserText[] =
    L"您的IE浏览器版本太低，您需要升级到IE6.0或以上的版本才能使用[ProductName]。";

constexpr wchar_t kBrowserKey[] = L"Software\\Microsoft\\Internet Explorer";
constexpr wchar_t kMinimumBrowserVersion[] = L"6.0.0.0";

// Report categories of the refusals; the detail is always 1.
constexpr uint8_t kAdministratorCategory = 4;
constexpr uint8_t kSystemCategory = 5;
constexpr uint8_t kBrowserCategory = 7;
constexpr uint8_t kSystemCheckDetail = 1;

bool SystemAdministratorTest() {
  try {
    return file_security::IsAdministrator();
  } catch (const std::system_error& error) {
    LOG(ERROR) << "administrator test failed, ErrorID = " << error.code().value();
    return false;
  }
}

bool QueryVersion(OSVERSIONINFOEXW* info) {
  *info = {};
  info->dwOSVersionInfoSize = sizeof(*info);
  return ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(info));
}

bool BrowserIsRecentEnough() {
  base::RegKey key;
  std::wstring version;
  // A missing key or value counts as too old, so it leads to the browser refusal.
  if (key.Open(HKEY_LOCAL_MACHINE, kBrowserKey, KEY_READ) != ERROR_SUCCESS ||
      key.ReadString(L"Version", &version) != ERROR_SUCCESS) {
    LOG(ERROR) << "Internet Explorer version not readable";
    return false;
  }
  LOG(INFO) << "Internet Explorer version " << base::WideToUTF8(version);
  return base::CompareVersion(version, kMinimumBrowserVersion) >= 0;
}

void Refuse(const wchar_t* text, uint8_t category) {
  // A null text shows no box and a zero category records no report code; the unknown-platform case
  // uses both to cancel without either.
  if (text)
    ui::SkinMessageBox(text, ui::kSetupCaption, nullptr, MB_OK | MB_ICONERROR);
  if (category)
    data_report::InstallResult::GetInstance()->SetResultPair(category, kSystemCheckDetail);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultCancel);
}

}  // namespace

CheckSystemVersion::CheckSystemVersion()
    : is_administrator_(&SystemAdministratorTest) {}

CheckSystemVersion::CheckSystemVersion(AdministratorTest is_administrator)
    : is_administrator_(is_administrator) {}

void CheckSystemVersion::Run(task_object::RuntimeObject*) {
  OSVERSIONINFOEXW info;
  // The query is tried a second time before the run is refused.
  if (!QueryVersion(&info) && !QueryVersion(&info)) {
    LOG(ERROR) << "GetVersionEx failed, ErrorID = " << ::GetLastError();
    return Refuse(kVersionQueryFailedText, kSystemCategory);
  }
  LOG(INFO) << "system " << info.dwPlatformId << " " << info.dwMajorVersion
            << "." << info.dwMinorVersion << "." << info.dwBuildNumber;
  switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
    case VER_PLATFORM_WIN32_WINDOWS:
      return Refuse(kUnsupportedSystemText, kSystemCategory);
    case VER_PLATFORM_WIN32_NT:
      break;
    default:
      // An unknown platform is refused with no box and no report code, only the cancel result.
      return Refuse(nullptr, 0);
  }
  const DWORD major = info.dwMajorVersion;
  const DWORD minor = info.dwMinorVersion;
  // Major 4 and below and 5.0 are refused; 5.1 and 5.2 go on to the later checks.
  if (major <= 4 || (major == 5 && minor == 0))
    return Refuse(kUnsupportedSystemText, kSystemCategory);
  if (!is_administrator_())
    return Refuse(kNotAdministratorText, kAdministratorCategory);
  // Only NT 5.x checks the browser; major 6 and later skip it.
  if (major == 5 && !BrowserIsRecentEnough())
    return Refuse(kOldBrowserText, kBrowserCategory);
  setup::SetupContext::SetString(setup::kCheckResultKey, setup::kResultOK);
}

}  // namespace pre_install

REGISTER_TASK_CLASS(pre_install::CheckSystemVersion, "CheckSystemVersion")
