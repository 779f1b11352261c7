#include "install/install_sso.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "install/companion_installer_win.h"
#include "rollback/journal_win.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "util/extracted_files/verified_file_win.h"

namespace install {
namespace {

constexpr wchar_t kInstaller[] = L"KZSSO\\KZSSOSetup.exe";
constexpr wchar_t kKeptCopy[] = L"Orvane\\Lumo\\commonf_inst\\KZSSOSetup.exe";
constexpr wchar_t kDirectorySwitch[] = L"-DIR=";

// Copies |installer| to |copy|. What the copy made (the file, its folders)
// goes into the uninstall record; a copy that replaced one already there
// (the sibling client's) is not the product's to remove.
void KeepCopy(const std::wstring& installer, const std::wstring& copy) {
  const std::vector<std::wstring> new_folders = base::MissingFolders(base::DirName(copy));
  const bool new_copy = !base::PathExists(copy);
  // Kept aside, or recorded as new, while the run can still be undone.
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  journal->KeepOriginal(copy);
  journal->WillCreate({copy});
  uint32_t error = 0;
  if (!base::EnsureDirectory(base::DirName(copy), &error) ||
      !::CopyFileW(installer.c_str(), copy.c_str(), FALSE)) {
    LOG(ERROR) << "keep a copy of KZSSOSetup.exe failed, ErrorID = "
               << (error ? error : ::GetLastError());
  }
  UninstallXMLBuilder* record = UninstallXMLBuilder::GetInstance();
  for (const std::wstring& folder : new_folders) {
    if (base::DirectoryExists(folder)) record->AddDirectory(folder);
  }
  if (new_copy && base::PathExists(copy)) record->AddFile(copy);
}

}  // namespace

void InstallSSO::Run(task_object::RuntimeObject*) {
  std::wstring components;
  std::wstring install_path;
  bool result = setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &components);
  DCHECK(result);
  result = setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  DCHECK(result);
  const std::wstring installer = base::JoinPath(components, kInstaller);
  if (components.empty() || !base::PathExists(installer)) {
    LOG(ERROR) << "sso path not exist: " << base::WideToUTF8(installer);
    return;
  }
  // Held unchanged from its check until it has been copied and started.
  extracted_files::VerifiedFile verified;
  if (!verified.Open(installer)) return;

  const std::wstring appdata = base::ShellFolderPath(CSIDL_APPDATA);
  if (!appdata.empty()) KeepCopy(installer, base::JoinPath(appdata, kKeptCopy));

  // The installer reads its raw command line: "-DIR=" and the folder as it
  // stands, blanks and all, unquoted.
  const std::wstring argument =
      std::wstring(kDirectorySwitch) + base::JoinPath(install_path, setup::kBinFolder);
  if (const DWORD error = RunCompanionInstaller(installer, {argument}, /*hidden=*/false,
                                                 /*arguments_verbatim=*/true))
    LOG(ERROR) << "launch process kzssosetup.exe failed! ErrorID = " << error;
}

}  // namespace install

REGISTER_TASK_CLASS(install::InstallSSO, "InstallSSO")
