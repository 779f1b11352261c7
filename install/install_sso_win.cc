#include "install/install_sso.h"

#include <windows.h>
#include <shlobj.h>

#include <string>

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
#include "util/extracted_files/verified_file_win.h"

namespace install {
namespace {

constexpr wchar_t kInstaller[] = L"KZSSO\\KZSSOSetup.exe";
constexpr wchar_t kKeptCopy[] = L"Orvane\\Lumo\\commonf_inst\\KZSSOSetup.exe";
constexpr wchar_t kDirectorySwitch[] = L"-DIR=";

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
  if (!appdata.empty()) {
    const std::wstring copy = base::JoinPath(appdata, kKeptCopy);
    // Kept aside, or recorded as new, while the run can still be undone.
    rollback::Journal* journal = rollback::Journal::ForThisRun();
    journal->KeepOriginal(copy);
    journal->WillCreate({copy});
    uint32_t error = 0;
    if (!base::EnsureDirectory(base::DirName(copy), &error) ||
        !::CopyFileW(installer.c_str(), copy.c_str(), FALSE))
      LOG(ERROR) << "keep a copy of KZSSOSetup.exe failed, ErrorID = "
                 << (error ? error : ::GetLastError());
  }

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
