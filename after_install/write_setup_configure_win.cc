/*
 * Stores the setup choices as 0/1 DWORDs under the product key and adds each one to the uninstall
 * record. Run first gives the run's rollback journal every value it may write. It then opens or
 * creates the key and, by install mode, picks which context properties to read. Each property
 * found goes through WriteChoice, which does both the registry write and the record entry. The
 * task registers itself by name with the task factory.
 */
#include "after_install/write_setup_configure.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/registry_key_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_document.h"
#include "rollback/journal_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace after_install {

namespace {

constexpr wchar_t kRunExeValue[] = L"nRunExe";
constexpr wchar_t kStartRunExeValue[] = L"nStartRunExe";

// Writes |name| = 0 or 1 and enters it in the uninstall record.
void WriteChoice(base::RegKey* key, const wchar_t* name, bool chosen) {
  // chosen maps to exactly 1 or 0, so an int property of 7 writes 1.
  const LONG status = key->WriteDword(name, chosen ? 1 : 0);
  if (status != ERROR_SUCCESS) {
    LOG(ERROR) << "write " << base::WideToUTF8(name)
               << " failed, ErrorID = " << status;
  }
  // This runs whatever the write status was. The data is the eight-digit hex form of the same 0 or
  // 1.
  install::UninstallXMLBuilder::GetInstance()->AddProductDwordValue(
      name, chosen ? L"00000001" : L"00000000");
}

void WriteIntChoice(base::RegKey* key, const char* property, const wchar_t* name) {
  // A missing property writes nothing rather than 0. Any nonzero int counts as chosen, so 2 writes
  // 1.
  int32_t value = 0;
  if (setup::SetupContext::GetInt(property, &value))
    WriteChoice(key, name, value != 0);
}

void WriteTextChoice(base::RegKey* key, const char* property, const wchar_t* name) {
  // Only text equal to setup::kTrue counts as chosen. Any other text present writes 0, and an
  // absent property writes nothing.
  std::string value;
  if (setup::SetupContext::GetString(property, &value))
    WriteChoice(key, name, value == setup::kTrue);
}

// The product key and the values this step may write, for the run's
// rollback journal (it may still be open in the silent flow, where this
// step runs beside the registry task).
std::vector<install::RegistryKeyWrite> ValuesWritten() {
  // All four names are listed in every mode, because which of them get written is only decided
  // after the journal has been told.
  install::RegistryKeyWrite write;
  write.root = install::RegistryRoot::kLocalMachine;
  write.subkey = setup::kProductKey;
  for (const wchar_t* name : {setup::kShortcutDesktopValue, setup::kShortcutQuickLaunchValue,
                              kRunExeValue, kStartRunExeValue}) {
    install::RegistryValueWrite value;
    value.name = name;
    write.values.push_back(value);
  }
  return {write};
}

}  // namespace

void WriteSetupConfigure::Run(task_object::RuntimeObject*) {
  // This is given to the journal before the key is created, so no value changes before the journal
  // knows of it.
  rollback::Journal::ForThisRun()->WillWrite(ValuesWritten());
  base::RegKey key;
  // Create opens the key if it exists and makes it otherwise. If that fails, the run only logs and
  // writes nothing.
  const LONG status = key.Create(HKEY_LOCAL_MACHINE, setup::kProductKey, KEY_WRITE);
  if (status != ERROR_SUCCESS) {
    LOG(ERROR) << "open reg path HKLM\\" << base::WideToUTF8(setup::kProductKey)
               << " failed, ErrorID = " << status;
    return;
  }
  std::string mode;
  // An absent InstallMode counts as not interactive, so such a run uses what the checks found.
  const bool interactive =
      setup::SetupContext::GetString(setup::kInstallModeKey, &mode) &&
      mode == setup::kInstallModeNormal;

  // Interactive runs read the page's Create... properties, and others read the check results. For
  // example, with CreateShortcutDesktop=1 and ShortcutDesktop=0, "Normal" writes 1 and "Silent"
  // writes 0.
  WriteIntChoice(&key,
                 interactive ? setup::kCreateShortcutDesktopKey
                             : setup::kShortcutDesktopKey,
                 setup::kShortcutDesktopValue);
  WriteIntChoice(&key,
                 interactive ? setup::kCreateShortcutQuickLaunchKey
                             : setup::kShortcutQuickLaunchKey,
                 setup::kShortcutQuickLaunchValue);
  // Launch choices come only from the completed page, so non-interactive runs stop here.
  if (!interactive) return;
  WriteTextChoice(&key, setup::kNeedRunExeKey, kRunExeValue);
  WriteTextChoice(&key, setup::kNeedStartRunExeKey, kStartRunExeValue);
}

}  // namespace after_install

// This string is the name by which the factory, and the test's RunTask, builds this class.
REGISTER_TASK_CLASS(after_install::WriteSetupConfigure, "WriteSetupConfigure")
