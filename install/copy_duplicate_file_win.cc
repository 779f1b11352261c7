/*
 * Reads the install path and the two temp folders from the setup context. It copies the helper
 * files into Bin\SetupEx and Bin through CopyOver and adds them and their folders to the uninstall
 * record singleton. Then it starts the download helper. CopyOver and the launch both check the
 * file against what this run extracted and skip it when it does not match, and CopyOver journals
 * its destination in the run's rollback journal before writing. Every failure is logged and the
 * task goes on, except that a missing or mismatched helper is not started.
 */
#include "install/copy_duplicate_file.h"

#include <windows.h>

#include <string>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "task/task_factory.h"
#include "util/extracted_files/verified_file_win.h"

namespace install {
namespace {

// The folder and helper paths are relative to "InstallPath"; the two library names are joined to a
// temp folder as source and to the install folder as destination.
constexpr wchar_t kSetupExFolder[] = L"Bin\\SetupEx";
constexpr wchar_t kDownloaderLibrary[] = L"vlumosdl.dll";
constexpr wchar_t kDetectorLibrary[] = L"dlcore.dll";
constexpr wchar_t kDownloadHelper[] = L"Bin\\Orvanedl.exe";
constexpr wchar_t kDownloadHelperArgument[] = L"/install";

// When the key is not in the setup context, this fails a debug check, logs, and returns an empty
// string; Run goes on with it.
std::wstring WidePath(const char* key) {
  std::wstring path;
  const bool result = setup::SetupContext::GetWString(key, &path);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no " << key << " for the helper files";
  return path;
}

// Copies over an existing file (kept aside first while the run's journal
// is active); paths the old API cannot take are refused, and so is a source
// that is not what this run extracted there.
void CopyOver(const std::wstring& from, const std::wstring& to) {
  // Refuses a path of MAX_PATH characters or more: a 259-character path passes, a 260-character
  // one is logged and skipped.
  if (from.size() >= MAX_PATH || to.size() >= MAX_PATH) {
    LOG(ERROR) << "copy " << base::WideToUTF8(from) << ": path too long";
    return;
  }
  if (!base::PathExists(from)) {
    LOG(ERROR) << "copy " << base::WideToUTF8(from) << ": not found";
    return;
  }
  // Open fails when |from| was not extracted by this run or has changed since. |verified| stays
  // alive until the function returns, so it spans the copy.
  extracted_files::VerifiedFile verified;
  if (!verified.Open(from)) return;
  // The original at |to| is kept aside and |to| journaled as created before the copy overwrites
  // it, so a run that does not complete can put it back.
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  journal->KeepOriginal(to);
  journal->WillCreate({to});
  // FALSE lets CopyFileW overwrite an existing destination, as the test's older vlumosdl.dll
  // shows.
  if (!::CopyFileW(from.c_str(), to.c_str(), FALSE))
    LOG(ERROR) << "CopyFile " << base::WideToUTF8(from) << " to "
               << base::WideToUTF8(to) << " failed, ErrorID = " << ::GetLastError();
}

}  // namespace

void CopyDuplicateFile::Run(task_object::RuntimeObject*) {
  const std::wstring install_path = WidePath(setup::kInstallPathKey);
  const std::wstring downloader = WidePath(setup::kLumoDownloaderTempPathKey);
  UninstallXMLBuilder* record = UninstallXMLBuilder::GetInstance();

  const std::wstring setup_ex = base::JoinPath(install_path, kSetupExFolder);
  // The SetupEx folder goes to the journal before EnsureDirectory may create it; the empty first
  // list names no files.
  rollback::Journal::ForThisRun()->WillCreate({}, {setup_ex});
  uint32_t error = 0;
  // A failed folder is only logged; the copies into it below then fail and log in turn.
  if (!base::EnsureDirectory(setup_ex, &error))
    LOG(ERROR) << "create " << base::WideToUTF8(setup_ex) << " failed, ErrorID = " << error;
  // Both files go from the downloader temp folder to the same names in SetupEx.
  for (const wchar_t* name : {setup::kSiblingSetupExName, kDownloaderLibrary})
    CopyOver(base::JoinPath(downloader, name), base::JoinPath(setup_ex, name));
  // The record entries are made whatever the copies did, in this order: the two files, SetupEx,
  // then Bin. The saved record keeps that order.
  record->AddFile(base::JoinPath(setup_ex, setup::kSiblingSetupExName));
  record->AddFile(base::JoinPath(setup_ex, kDownloaderLibrary));
  record->AddDirectory(setup_ex);
  record->AddDirectory(base::JoinPath(install_path, setup::kBinFolder));

  // dlcore.dll goes into Bin itself, not SetupEx, and its record entry follows the Bin folder
  // entry.
  const std::wstring detector = WidePath(setup::kLumoPCDetectorTempPathKey);
  const std::wstring detector_copy =
      base::JoinPath(base::JoinPath(install_path, setup::kBinFolder), kDetectorLibrary);
  CopyOver(base::JoinPath(detector, kDetectorLibrary), detector_copy);
  record->AddFile(detector_copy);

  const std::wstring helper = base::JoinPath(install_path, kDownloadHelper);
  // The helper is not among the files copied here; it must already be in Bin.
  if (!base::PathExists(helper)) {
    LOG(ERROR) << base::WideToUTF8(helper) << " not found, not started";
    return;
  }
  extracted_files::VerifiedFile verified;
  // A helper that is not what this run extracted is not started; Open logs why.
  if (!verified.Open(helper)) return;
  // LaunchProcess returns 0 on success and an error code otherwise.
  if (const DWORD launch_error = base::LaunchProcess(helper, {kDownloadHelperArgument}))
    LOG(ERROR) << "start " << base::WideToUTF8(helper) << " failed, ErrorID = " << launch_error;
}

}  // namespace install

// Registers the class under the name the task runner looks up, as
// test::RunTask("CopyDuplicateFile") does.
REGISTER_TASK_CLASS(install::CopyDuplicateFile, "CopyDuplicateFile")
