/*
 * Run reads the InstallMsiResult string from the setup context and acts only on exact matches.
 * "FatalError" leads to DeleteRegistrationByForce, which deletes the product code's Features and
 * Products trees under HKEY_CURRENT_USER and HKEY_CLASSES_ROOT, then its UserData Products tree
 * under HKEY_LOCAL_MACHINE for each SID that ProfileSids lists. "UserExit" sets the install result
 * pair (2, 7), and any other value does nothing. Registry failures are logged and never stop the
 * task.
 */
#include "uninstall/check_uninstall_msi_result.h"

#include <windows.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace fail_install {

namespace {

constexpr char kFatalError[] = "FatalError";
constexpr char kUserExit[] = "UserExit";

constexpr wchar_t kProfileListKey[] =
    L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
constexpr wchar_t kUserDataKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData";

// Deletes |subkey| of |root| with everything below it; a key that is not
// there is fine.
void DeleteTree(HKEY root, const char* root_name,
                const std::wstring& subkey) {
  const LONG result = base::RegKey::DeleteKeyTree(root, subkey);
  // Not-found counts as success, so deleting an already removed product logs nothing.
  if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
    LOG(ERROR) << "delete key " << root_name << "\\"
               << base::WideToUTF8(subkey) << " failed, ErrorID = " << result;
}

// Lists the subkey names of ProfileList; an open failure gives an empty list, and an enumeration
// error ends the loop, keeping the names gathered so far.
std::vector<std::wstring> ProfileSids() {
  std::vector<std::wstring> sids;
  base::RegKey profiles;
  const LONG result = profiles.Open(HKEY_LOCAL_MACHINE, kProfileListKey,
                                    KEY_ENUMERATE_SUB_KEYS);
  if (result != ERROR_SUCCESS) {
    LOG(ERROR) << "open key:HKEY_LOCAL_MACHINE\\"
               << base::WideToUTF8(kProfileListKey)
               << "failed, ErrorID = " << result;
    return sids;
  }
  for (DWORD index = 0;; ++index) {
    std::wstring name;
    const LONG status = profiles.EnumSubkey(index, &name);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      LOG(ERROR) << "enum profile keys failed, ErrorID = " << status;
      break;
    }
    sids.push_back(std::move(name));
  }
  return sids;
}

void DeleteRegistrationByForce() {
  const std::wstring code = kOldClientPackedProductCode;
  DeleteTree(HKEY_CURRENT_USER, "HKEY_CURRENT_USER",
             L"SOFTWARE\\Microsoft\\Installer\\Features\\" + code);
  DeleteTree(HKEY_CURRENT_USER, "HKEY_CURRENT_USER",
             L"SOFTWARE\\Microsoft\\Installer\\Products\\" + code);
  DeleteTree(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT",
             L"Installer\\Features\\" + code);
  DeleteTree(HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT",
             L"Installer\\Products\\" + code);
  for (const std::wstring& sid : ProfileSids()) {
    const std::wstring product = std::wstring(kUserDataKey) + L"\\" + sid +
                                 L"\\Products\\" + code;
    base::RegKey key;
    // Profiles without this product's key are skipped before any delete.
    if (key.Open(HKEY_LOCAL_MACHINE, product, KEY_READ) != ERROR_SUCCESS)
      continue;
    key.Close();
    DeleteTree(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", product);
  }
}

}  // namespace

void CheckUninstallMSIResult::Run(task_object::RuntimeObject*) {
  std::string outcome;
  const bool result =
      setup::SetupContext::GetString(setup::kInstallMsiResultKey, &outcome);
  DCHECK(result);
  // A missing value trips the DCHECK in debug builds; otherwise it is logged and the task returns.
  if (!result) {
    LOG(ERROR) << "InstallMsiResult is not set";
    return;
  }
  // The comparison is case-sensitive, so "fatalerror" deletes nothing.
  if (outcome == kFatalError) {
    LOG(INFO) << "uninstall msi fatal error, delete install info by force";
    DeleteRegistrationByForce();
  } else if (outcome == kUserExit) {
    data_report::InstallResult::GetInstance()->SetResultPair(2, 7);
  }
}

}  // namespace fail_install

// Makes the task available to the task factory under the name "CheckUninstallMSIResult".
REGISTER_TASK_CLASS(fail_install::CheckUninstallMSIResult,
                    "CheckUninstallMSIResult")
