#include "register/regsvr_task.h"

#include <windows.h>
#include <shlobj.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_document.h"
#include "rollback/journal_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/xml_resource.h"
#include "task/task_factory.h"
#include "util/extracted_files/verified_file_win.h"
#include "tinyxml2.h"
#include "ui/skin/progress_stages.h"
#include "ui/skin/skin_util.h"

namespace registry {
namespace {

constexpr wchar_t kDocumentFileName[] = L"regsvr.xml";
constexpr wchar_t kProgressTitle[] = L"正在注册组件...";
constexpr wchar_t kRegistrar[] = L"regsvr32.exe";
constexpr char kRootElement[] = "Regsvr";
constexpr char kModuleElement[] = "Moudle";
constexpr char kCommonPlaceholder[] = "$common$";
// How long one registration may take, from its start, before the run
// stops waiting for it.
constexpr DWORD kRegistrationTimeoutMs = 60 * 1000;
// Registrations running at once. Each is a process of its own whose time
// goes mostly to starting up; a few at once keep the processors busy while
// others start, more would only compete for them.
constexpr size_t kRegistrationsAtOnce = 4;

// The protection service's row: never run here, it tells the removal how
// to switch the service off; its path is the service's path below this
// placeholder. "$installpath$" is spelt with the "s" here.
constexpr char kProtectionFolderPlaceholder[] = "$installpath$";
constexpr char kProtectionInstallArg[] = "/fp enable";
constexpr char kProtectionUninstallArg[] = "/fp disable";

std::string Attribute(const tinyxml2::XMLElement* element, const char* name) {
  const char* value = element->Attribute(name);
  if (!value) {
    DCHECK(false);
    LOG(ERROR) << "regsvr document: a module row has no \"" << name << "\" attribute";
    return {};
  }
  return value;
}

// A registration started and not yet waited for. Its module is held
// unchanged from its check until the registration has ended.
struct Registration {
  std::string name;
  extracted_files::VerifiedFile verified;
  base::ScopedHandle process;
  DWORD started = 0;  // tick count
};

// Starts one registration; failures are logged and start nothing (null).
// The run's rollback journal learns first how to undo it: |type| and
// |undo_argument| (an EXE's uninstall argument).
std::unique_ptr<Registration> Start(rollback::ModuleType type, const std::wstring& module,
                                    const std::wstring& undo_argument,
                                    const std::wstring& program,
                                    const std::vector<std::wstring>& arguments) {
  auto registration = std::make_unique<Registration>();
  registration->name = base::WideToUTF8(module);
  if (module.empty() || !base::PathExists(module)) {
    LOG(ERROR) << "module " << registration->name << " not found, not registered";
    return nullptr;
  }
  if (!registration->verified.Open(module)) return nullptr;
  rollback::Journal::ForThisRun()->WillRegister(type, module, undo_argument);
  base::LaunchOptions options;
  options.process = &registration->process;
  registration->started = ::GetTickCount();
  const DWORD error = base::LaunchProcess(program, arguments, options);
  if (error) {
    LOG(ERROR) << "register " << registration->name << ": start of "
               << base::WideToUTF8(program) << " failed, ErrorID = " << error;
    return nullptr;
  }
  return registration;
}

// Waits for |registration| up to the time-out counted from its start and
// logs how it ended.
void Finish(const Registration& registration) {
  const DWORD waited = ::GetTickCount() - registration.started;
  const DWORD left = waited < kRegistrationTimeoutMs ? kRegistrationTimeoutMs - waited : 0;
  if (::WaitForSingleObject(registration.process.Get(), left) != WAIT_OBJECT_0) {
    LOG(ERROR) << "register " << registration.name << ": no answer within "
               << kRegistrationTimeoutMs / 1000 << " s, going on";
    return;
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(registration.process.Get(), &exit_code);
  if (exit_code != 0)
    LOG(ERROR) << "register " << registration.name << " failed, exit code " << exit_code;
  else
    LOG(INFO) << "registered " << registration.name;
}

void AddProtectionRow(tinyxml2::XMLDocument* document, tinyxml2::XMLElement* root) {
  tinyxml2::XMLElement* row = document->NewElement(kModuleElement);
  row->SetAttribute("type", "EXE");
  const std::string path = std::string(kProtectionFolderPlaceholder) + "\\" +
                           base::WideToUTF8(setup::kProtectionExe);
  row->SetAttribute("path", path.c_str());
  row->SetAttribute("install_arg", kProtectionInstallArg);
  row->SetAttribute("uninstall_arg", kProtectionUninstallArg);
  root->InsertFirstChild(row);
}

}  // namespace

void RegsvrTask::Run(task_object::RuntimeObject*) {
  ui::SetProgressTitle(kProgressTitle);
  ui::BeginProgressStage(ui::kRegisteringStage);

  std::string install_path;
  bool result = setup::SetupContext::GetString(setup::kInstallPathKey, &install_path);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no InstallPath: \"$intallpath$\" expands to nothing";
  install_path = base::WideToUTF8(base::StripTrailingSeparators(base::UTF8ToWide(install_path)));
  const std::string common_files =
      base::WideToUTF8(base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON));
  const std::wstring registrar =
      base::JoinPath(base::ShellFolderPath(CSIDL_SYSTEM), kRegistrar);

  std::wstring temp_dir;
  result = setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &temp_dir);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no LumoSetupTempPath for the regsvr document";
  // The copy in the temp folder is for whoever looks; the document used is
  // this executable's own resource. The folder is the user's to write, and
  // a document changed there would choose programs to start elevated.
  const std::wstring document_path = base::JoinPath(temp_dir, kDocumentFileName);
  if (!temp_dir.empty() &&
      !setup::WriteXmlResourceToFile(document_path, IDR_REGSVR_DOCUMENT)) {
    LOG(ERROR) << "write regsvr document " << base::WideToUTF8(document_path)
               << " failed, ErrorID = " << ::GetLastError();
  }
  std::string bytes;
  if (!setup::ReadXmlResource(IDR_REGSVR_DOCUMENT, &bytes)) return;
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLError loaded = document.Parse(bytes.data(), bytes.size());
  if (loaded != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "load regsvr document failed, ErrorID = " << loaded;
    return;
  }
  tinyxml2::XMLElement* root = document.FirstChildElement(kRootElement);
  DCHECK(root);
  if (!root) {
    LOG(ERROR) << "regsvr document has no Regsvr element";
    return;
  }

  uint32_t total = 0;
  for (auto* row = root->FirstChildElement(kModuleElement); row;
       row = row->NextSiblingElement(kModuleElement))
    ++total;
  // Rows in document order, each registration started once fewer than
  // kRegistrationsAtOnce run, and waited for (and logged) in the same
  // order; a row that starts nothing holds its place for the progress.
  std::deque<std::unique_ptr<Registration>> pending;
  size_t running = 0;
  uint32_t finished = 0;
  const auto finish_first = [&] {
    if (pending.front()) {
      Finish(*pending.front());
      --running;
    }
    pending.pop_front();
    ui::ReportProgress(finished++, total);
  };
  for (auto* row = root->FirstChildElement(kModuleElement); row;
       row = row->NextSiblingElement(kModuleElement)) {
    std::unique_ptr<Registration> started;
    const std::string type = Attribute(row, "type");
    if (type == "DLL" || type == "EXE") {
      while (running == kRegistrationsAtOnce) finish_first();
      const std::wstring path = base::UTF8ToWide(install::ReplaceAll(
          install::ReplaceAll(Attribute(row, "path"),
                              install::kRegistryInstallPathPlaceholder, install_path),
          kCommonPlaceholder, common_files));
      if (type == "DLL") {
        started = Start(rollback::ModuleType::kDll, path, {}, registrar, {L"/s", path});
      } else {
        started = Start(rollback::ModuleType::kExe, path,
                        base::UTF8ToWide(Attribute(row, "uninstall_arg")), path,
                        {base::UTF8ToWide(Attribute(row, "install_arg"))});
      }
    }
    if (started) ++running;
    pending.push_back(std::move(started));
  }
  while (!pending.empty()) finish_first();

  AddProtectionRow(&document, root);
  install::UninstallXMLBuilder* record = install::UninstallXMLBuilder::GetInstance();
  record->OpenRecord(
      base::JoinPath(base::UTF8ToWide(install_path), setup::kRecordFileName));
  record->AddRegsvrSection(root);
}

}  // namespace registry

REGISTER_TASK_CLASS(registry::RegsvrTask, "RegsvrTask")
