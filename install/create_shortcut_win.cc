/*
 * Decides for each place whether the client link is wanted. It builds one set of link properties
 * pointing at the client executable and passes it to UpdateOrCreate for Quick Launch, the common
 * desktop and the programs menu, and a target-only set for the uninstaller's link. UpdateOrCreate
 * and DeleteLink go through the run's rollback journal before touching a file, and
 * UpdateOrCreate's result decides whether a menu link enters the uninstall record. Quick Launch
 * and the desktop are each skipped when the shell gives no folder; a missing programs folder ends
 * the run before the menu links and the record's folder entries.
 */
#include "install/create_shortcut.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "shell/shell_link_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"

namespace install {
namespace {

// Looked for in the install folder itself, not in Bin.
constexpr wchar_t kUninstaller[] = L"VelaUninst.exe";
// An older product's menu folder, removed through the journal when found.
constexpr wchar_t kOldProductMenuFolder[] = L"Orvane软件\\Lumo2012";

// The wizard's choice, else the checks' finding, else yes.
bool Wanted(const char* choice_key, const char* found_key) {
  // GetInt's true means the key is set. For example, choice unset and finding 0 gives false;
  // choice 1 and finding 0 gives true; neither set gives true.
  int32_t value = 0;
  if (setup::SetupContext::GetInt(choice_key, &value)) return value != 0;
  if (setup::SetupContext::GetInt(found_key, &value)) return value != 0;
  return true;
}

// The shell folder, created when missing; false (logged) when the shell has
// none.
bool SpecialFolder(int csidl, std::wstring* path) {
  *path = base::ShellFolderPath(csidl, base::IfFolderMissing::kCreate);
  // An empty path means the shell gave no folder; the debug check stops debug builds there.
  if (!path->empty()) return true;
  DCHECK(false);
  return false;
}

// Updates the link if it is there, else creates it (and its folder; the
// folders that made go to |*made_folders| when given). True when the link
// belongs in the uninstall record.
bool UpdateOrCreate(const std::wstring& link, const ShellLinkProperties& properties,
                    const char* folder_failure,
                    std::vector<std::wstring>* made_folders = nullptr) {
  // Existence is read once, before anything is written, and picks both the journal action and the
  // update-or-create mode of WriteShellLink.
  const bool exists = base::PathExists(link);
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  if (exists)
    journal->KeepOriginal(link);
  else
    journal->WillCreate({link});
  uint32_t error = 0;
  // The missing folders are listed before EnsureDirectory, since afterwards none would be missing.
  if (!exists && made_folders) *made_folders = base::MissingFolders(base::DirName(link));
  // A folder failure is only logged; WriteShellLink then fails and logs as well.
  if (!exists && !base::EnsureDirectory(base::DirName(link), &error))
    LOG(ERROR) << folder_failure << ", ErrorID = " << error;
  // With |exists| true the link is changed in place, so fields this task never sets, such as a
  // hotkey, survive the update.
  const HRESULT hr = WriteShellLink(link, properties, exists);
  if (FAILED(hr)) {
    LOG(ERROR) << "create shortcut link:" << base::WideToUTF8(link)
               << " failed, hr = " << hr;
  }
  // A link that was there stays the installation's either way.
  return exists || SUCCEEDED(hr);
}

// Moved aside while the run's journal is active, else deleted.
void DeleteLink(const std::wstring& link) {
  // A missing link is left alone; a false from Remove is logged with the system's last error.
  if (base::PathExists(link) && !rollback::Journal::ForThisRun()->Remove(link))
    LOG(ERROR) << "delete " << base::WideToUTF8(link)
               << " failed, ErrorID = " << base::LastSystemError();
}

}  // namespace

void CreateShortcut::Run(task_object::RuntimeObject*) {
  const bool desktop_wanted =
      Wanted(setup::kCreateShortcutDesktopKey, setup::kShortcutDesktopKey);
  const bool quick_launch_wanted =
      Wanted(setup::kCreateShortcutQuickLaunchKey, setup::kShortcutQuickLaunchKey);
  std::wstring install_path;
  const bool result = setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  DCHECK(result);
  const std::wstring target = base::JoinPath(install_path, setup::kClientExe);
  // Without "InstallPath" or without the main executable, the task returns before any link is
  // written or deleted.
  if (!result || !base::PathExists(target)) {
    LOG(ERROR) << "target file not exist: " << base::WideToUTF8(target);
    return;
  }
  // The target, working folder and icon all come from the executable; other fields are left at
  // their defaults.
  ShellLinkProperties client;
  client.target = target;
  client.working_directory = base::DirName(target);
  client.icon_path = target;

  UninstallXMLBuilder* record = UninstallXMLBuilder::GetInstance();
  // |folder| is reused for each special folder in turn.
  std::wstring folder;
  if (SpecialFolder(CSIDL_APPDATA, &folder)) {
    folder = base::JoinPath(folder, setup::kQuickLaunchFolder);
    if (quick_launch_wanted) {
      // A system without Quick Launch gets its folders from the link: the
      // uninstaller takes them again once they are empty.
      std::vector<std::wstring> made;
      // The return is ignored: Quick Launch links do not go to the uninstall record.
      UpdateOrCreate(base::JoinPath(folder, setup::kClientLinkName), client,
                     "quick launch shortcut CreateDirectory failed", &made);
      for (const std::wstring& made_folder : made) {
        // Only folders that exist after the attempt are recorded as created, so a failed
        // EnsureDirectory leaves some out.
        if (base::DirectoryExists(made_folder)) record->AddCreatedDirectory(made_folder);
      }
    } else {
      // A declined Quick Launch link deletes the sibling client's link name; this client's own
      // Quick Launch link is left as it is.
      DeleteLink(base::JoinPath(folder, setup::kSiblingClientLinkName));
    }
  }
  if (SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY, &folder)) {
    if (desktop_wanted)
      UpdateOrCreate(base::JoinPath(folder, setup::kClientLinkName), client,
                     "desktop shortcut CreateDirectory failed");
    else
      DeleteLink(base::JoinPath(folder, setup::kClientLinkName));
  }

  std::wstring programs;
  if (!SpecialFolder(CSIDL_COMMON_PROGRAMS, &programs)) return;
  const std::wstring old_menu = base::JoinPath(programs, kOldProductMenuFolder);
  // The whole old menu folder goes through the journal's Remove; a failure is only logged.
  if (base::DirectoryExists(old_menu) && !rollback::Journal::ForThisRun()->Remove(old_menu))
    LOG(ERROR) << "delete " << base::WideToUTF8(old_menu) << " failed";
  const std::wstring menu = base::JoinPath(programs, setup::kProductMenuFolder);
  const std::wstring menu_link = base::JoinPath(menu, setup::kClientLinkName);
  // The menu link enters the record when it was there before or was written now.
  if (UpdateOrCreate(menu_link, client, "program lumo shorcut CreateDirectory failed"))
    record->AddFile(menu_link);

  const std::wstring uninstaller = base::JoinPath(install_path, kUninstaller);
  // Only the uninstaller's link is skipped; the menu folder entries below are still made.
  if (!base::PathExists(uninstaller)) {
    LOG(ERROR) << "LumoUninst.exe not exist: " << base::WideToUTF8(uninstaller);
  } else {
    // Only the target is set, so the link gets no working folder or icon, as the tests read back.
    ShellLinkProperties uninstall;
    uninstall.target = uninstaller;
    const std::wstring uninstall_link = base::JoinPath(menu, setup::kUninstallLinkName);
    if (UpdateOrCreate(uninstall_link, uninstall,
                       "program uninst shorcut CreateDirectory failed"))
      record->AddFile(uninstall_link);
  }
  // The menu folder comes before its parent maker folder, and the saved record keeps that order.
  record->AddDirectory(menu);
  record->AddDirectory(base::JoinPath(programs, setup::kMakerMenuFolder));
}

}  // namespace install

// Registers the class under the name test::RunTask uses.
REGISTER_TASK_CLASS(install::CreateShortcut, "CreateShortcut")
