/*
 * Installs a GdiPlus update on Windows XP SP3 only. The task returns early on any other system,
 * when the side-by-side store already lists a GdiPlus assembly of the fixed version, or when the
 * update's installer is missing from the component folder. Otherwise the extracted file is held as
 * verified while RunCompanionInstaller runs it hidden with /quiet and /norestart, and a non-zero
 * error is logged. It writes no result.
 */
#include "install/install_kb2412687.h"

#include <windows.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/os_version_win.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "install/companion_installer_win.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/extracted_files/verified_file_win.h"

namespace install {
namespace {

// Each subkey under this key names an installed side-by-side assembly. The name and version
// fragments below are matched anywhere inside a subkey name.
constexpr wchar_t kInstallations[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SideBySide\\Installations";
constexpr wchar_t kAssemblyName[] = L"_Microsoft.Windows.GdiPlus_";
constexpr wchar_t kFixedVersion[] = L"_1.0.6002.22509_";
constexpr wchar_t kUpdate[] = L"WindowsXP-KB2412687-x86-CHS.exe";

// True when an installed GdiPlus assembly carries the update's version. A
// store that cannot be read counts as without it.
bool UpdatePresent() {
  base::RegKey key;
  const LONG opened = key.Open(HKEY_LOCAL_MACHINE, kInstallations, KEY_READ);
  if (opened != ERROR_SUCCESS) {
    LOG(INFO) << "side-by-side store not readable, ErrorID = " << opened;
    return false;
  }
  // The loop has no upper bound and ends only when EnumSubkey fails, which includes running past
  // the last subkey. The first subkey that contains both fragments ends the search with true.
  for (DWORD index = 0;; ++index) {
    std::wstring subkey;
    if (key.EnumSubkey(index, &subkey) != ERROR_SUCCESS) return false;
    if (subkey.find(kAssemblyName) != std::wstring::npos &&
        subkey.find(kFixedVersion) != std::wstring::npos)
      return true;
  }
}

}  // namespace

void InstallKB2412687::Run(task_object::RuntimeObject*) {
  const base::OsVersion& os = base::GetOsVersion();
  if (!os.IsXp() || os.service_pack_major != 3) {
    LOG(INFO) << "KB2412687 is for Windows XP SP3 only, this is " << os.major
              << "." << os.minor << " SP" << os.service_pack_major;
    return;
  }
  if (UpdatePresent()) {
    LOG(INFO) << "KB2412687 already installed";
    return;
  }
  std::wstring components;
  const bool result =
      setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &components);
  DCHECK(result);
  const std::wstring update = base::JoinPath(components, kUpdate);
  // An empty component folder counts as not found, whatever the joined path would resolve to.
  if (components.empty() || !base::PathExists(update)) {
    LOG(ERROR) << base::WideToUTF8(update) << " not found, not started";
    return;
  }
  // |verified| stays in scope until the installer has run, so the file that was checked is the one
  // that gets started.
  extracted_files::VerifiedFile verified;
  if (!verified.Open(update)) return;
  if (const DWORD error =
          RunCompanionInstaller(update, {L"/quiet", L"/norestart"}, /*hidden=*/true))
    LOG(ERROR) << "start KB2412687 failed, ErrorID = " << error;
}

}  // namespace install

REGISTER_TASK_CLASS(install::InstallKB2412687, "InstallKB2412687")
