#include "install/extract_files.h"

#include <Orvane7z.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "7z/extract_archive_from_resource.h"
#include "7z/extract_callback_console.h"
#include "7z/file_path_callback.h"
#include "7z/pending_file_operations.h"
#include "7zip/CPP/Common/MyCom.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "rollback/journal_win.h"
#include "7z/payload_resource.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/xml_resource.h"
#include "task/task_factory.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/skin_util.h"
#include "util/file_security/program_folder_win.h"

namespace install {

namespace {

void ForwardProgress(uint32_t completed_low, uint32_t, uint32_t total_low,
                     uint32_t) {
  ui::ReportProgress(completed_low, total_low);
}

void RecordResult(HRESULT hr) {
  data_report::InstallResult* report = data_report::InstallResult::GetInstance();
  if (SUCCEEDED(hr)) {
    std::string need_restart;
    setup::SetupContext::GetString(setup::kNeedRestartKey, &need_restart);
    LOG(INFO) << "extract files succeeded"
              << (need_restart == setup::kTrue
                      ? ", some files are replaced at the next restart"
                      : "");
    report->SetExtractionOutcome(1, 0);
    setup::SetupContext::SetString(setup::kExtractFilesResultKey, setup::kResultSuccess);
    return;
  }
  report->SetExtractionOutcome(2, static_cast<uint32_t>(hr));
  setup::SetupContext::SetString(setup::kExtractFilesResultKey, setup::kResultFailed);
}

// Writes the files document next to the helper components, as a copy for
// whoever looks, and loads the placement rules from this executable's own
// resource: the folder is the user's to write, and a document changed there
// would choose where the elevated setup puts files.
bool InitFilePathRules(_7z::CFilePathCallback* rules) {
  std::wstring component_directory;
  const bool result = setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey,
                                                      &component_directory);
  DCHECK(result);
  if (!result || component_directory.empty()) return false;
  if (base::CreateDirectoryAndParents(component_directory)) {
    setup::WriteXmlResourceToFile(base::JoinPath(component_directory, L"files.xml"),
                                  IDR_FILES_DOCUMENT);
  }
  std::string document;
  if (!setup::ReadXmlResource(IDR_FILES_DOCUMENT, &document)) return false;
  return rules->Init(document) == S_OK;
}

// An installation folder the setup makes outside the Program Files tree
// would inherit a list that lets ordinary users change what this run and
// every later upgrade start elevated from it: it gets one of its own.
// Inside Program Files, and for a folder that exists, the list stays.
void PrepareInstallFolder(const std::wstring& install_path) {
  if (install_path.empty() || base::DirectoryExists(install_path)) return;
  for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
    const std::wstring program_files = base::ShellFolderPath(csidl);
    if (!program_files.empty() && base::IsPathAtOrInside(install_path, program_files)) return;
  }
  if (!file_security::CreateProgramFolder(install_path))
    LOG(ERROR) << "install folder " << base::WideToUTF8(install_path)
               << " not made with its own access list";
}

}  // namespace

void ExtractFiles::Run(task_object::RuntimeObject*) {
  ui::SetProgressTitle(L"正在安装...");
  ui::BeginProgressStage(ui::kExtractingStage);

  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  journal->WillChangeRestartOperations();
  ClearPendingFileOperationsBelow(install_path);
  // The installation folder (and any parent) this run makes goes again
  // when the run is undone.
  if (!install_path.empty()) journal->WillCreate({}, {install_path});
  PrepareInstallFolder(install_path);

  auto* console = new _7z::CExtractCallbackConsole();
  CMyComPtr<IProgress> console_reference = console;
  console->SetProgressNotifier(&ForwardProgress);
  CMyComPtr<_7z::CFilePathCallback> rules = new _7z::CFilePathCallback();

  if (!InitFilePathRules(rules)) {
    LOG(ERROR) << "CFilePathCallback Init Fail";
    setup::SetupContext::SetString(setup::kExtractFilesResultKey, setup::kResultFailed);
    return;
  }
  // A data file the removal kept (the user changed it) gets the new copy
  // beside it.
  rules->WriteBesideWhen(
      [journal](const std::wstring& path) { return journal->IsKeptFile(path); });
  HRSRC payload = _7z::FindPayload(IDR_PAYLOAD_FILES);
  if (!payload) {
    LOG(ERROR) << "can't open IDR_MSI1";
    setup::SetupContext::SetString(setup::kExtractFilesResultKey, setup::kResultFailed);
    return;
  }
  const HRESULT hr = _7z::ExtractArchiveFromResource(
      ::GetModuleHandleW(nullptr), payload, console, rules);
  if (FAILED(hr)) {
    LOG(ERROR) << "extract files fail error code:" << std::hex
               << static_cast<uint32_t>(hr);
  }
  RecordResult(hr);
}

}  // namespace install

REGISTER_TASK_CLASS(install::ExtractFiles, "ExtractFiles")
