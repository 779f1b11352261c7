/*
 * Copies one UserAssist record to the protection service on XP and Windows 7 only. It reads the
 * current user's Count values for that form, decodes their names with Rot13 and passes them, with
 * the install and Program Files paths, to PlanUserAssistCarryOver. It re-encodes the one name and
 * data that call returns and writes them back into the same key. Other versions, a missing install
 * path or a key that will not open end the task with a log line.
 */
#include "install/fix_user_assist.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <map>

#include "base/logging.h"
#include "base/os_version_win.h"
#include "base/registry_key_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "shell/user_assist.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace install {
namespace {

constexpr wchar_t kUserAssist[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist\\";
constexpr wchar_t kXpGuid[] = L"{75048700-EF1F-11D0-9888-006097DEACF9}";
constexpr wchar_t kWindows7Guid[] = L"{CEBFF5CD-ACE2-4F4F-9178-9926F41749EA}";
constexpr wchar_t kCount[] = L"\\Count";

// Every binary value of |key|, names decoded.
std::map<std::wstring, std::string> ReadRecords(const base::RegKey& key) {
  std::map<std::wstring, std::string> records;
  // Indexes climb until ERROR_NO_MORE_ITEMS; a value that fails to read is logged and skipped
  // without ending the walk, and non-binary values are left out.
  for (DWORD index = 0;; ++index) {
    std::wstring name;
    DWORD type = 0;
    std::string data;
    const LONG result = key.EnumValue(index, &name, &type, &data);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS) {
      LOG(ERROR) << "read UserAssist value " << index << " failed, ErrorID = " << result;
      continue;
    }
    if (type != REG_BINARY) continue;
    // Kept under the decoded name so the plan works with plain paths; the carried name is encoded
    // again before it is written.
    records[Rot13(name)] = std::move(data);
  }
  return records;
}

}  // namespace

void FixUserAssist::Run(task_object::RuntimeObject*) {
  std::wstring install_path;
  const bool result = setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  DCHECK(result);
  if (!result) {
    LOG(ERROR) << "no InstallPath: UserAssist left as it is";
    return;
  }
  const base::OsVersion& os = base::GetOsVersion();
  UserAssistRecords records;
  if (os.IsXp()) {
    records.form = UserAssistRecords::Form::kXp;
  } else if (os.IsWindows7()) {
    records.form = UserAssistRecords::Form::kWindows7;
  } else {
    LOG(INFO) << "UserAssist left as it is on Windows " << os.major << "." << os.minor;
    return;
  }
  // The prefix's trailing backslash and kCount's leading one keep the GUID a key of its own.
  const std::wstring subkey = std::wstring(kUserAssist) +
                              (os.IsXp() ? kXpGuid : kWindows7Guid) + kCount;
  base::RegKey key;
  // Query and set rights both, because the same handle is read and then written.
  const LONG opened =
      key.Open(HKEY_CURRENT_USER, subkey, KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (opened != ERROR_SUCCESS) {
    LOG(ERROR) << "open reg key: " << base::WideToUTF8(subkey)
               << " failed, ErrorID = " << opened;
    return;
  }
  records.entries = ReadRecords(key);
  const std::wstring program_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES);
  const auto carried = PlanUserAssistCarryOver(records, install_path, program_files);
  if (!carried) return;
  const LONG written = key.WriteBinary(Rot13(carried->first), carried->second);
  if (written != ERROR_SUCCESS)
    LOG(ERROR) << "write UserAssist record failed, ErrorID = " << written;
  else
    LOG(INFO) << "UserAssist record carried over to " << base::WideToUTF8(carried->first);
}

}  // namespace install

REGISTER_TASK_CLASS(install::FixUserAssist, "FixUserAssist")
