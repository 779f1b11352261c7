#include "register/registry_task.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_document.h"
#include "registry_document/registry_writer_win.h"
#include "rollback/journal_win.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/setup_version.h"
#include "setup/xml_resource.h"
#include "task/task_factory.h"
#include "tinyxml2.h"

namespace registry {
namespace {

constexpr wchar_t kDocumentFileName[] = L"registry.xml";
constexpr char kRootElement[] = "Registry";

uint32_t EstimatedSizeKib() {
  int32_t size = 0;
  const bool result = setup::SetupContext::GetInt(setup::kSetupSizeKey, &size);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no SetupSize: the estimated size is 0";
  return static_cast<uint32_t>(size) >> 10;
}

// Today as the uninstall entry's "InstallDate" spells it: yyyymmdd, local.
std::string InstallDate() {
  SYSTEMTIME today;
  ::GetLocalTime(&today);
  char text[9];
  std::snprintf(text, sizeof(text), "%04u%02u%02u", today.wYear, today.wMonth,
                today.wDay);
  return text;
}

}  // namespace

void RegistryTask::Run(task_object::RuntimeObject*) {
  std::wstring install_path;
  bool result = setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no InstallPath: \"$intallpath$\" expands to nothing";
  install_path = base::StripTrailingSeparators(install_path);

  std::wstring temp_dir;
  result = setup::SetupContext::GetWString(setup::kLumoSetupTempPathKey, &temp_dir);
  DCHECK(result);
  if (!result) LOG(ERROR) << "no LumoSetupTempPath for the registry document";

  // The copy in the temp folder is for whoever looks; the document applied
  // is this executable's own resource. The folder is the user's to write,
  // and a document changed there would choose machine-wide keys.
  const std::wstring document_path = base::JoinPath(temp_dir, kDocumentFileName);
  if (!temp_dir.empty() &&
      !setup::WriteXmlResourceToFile(document_path, IDR_REGISTRY_DOCUMENT)) {
    LOG(ERROR) << "write registry document " << base::WideToUTF8(document_path)
               << " failed, ErrorID = " << ::GetLastError();
  }
  std::string bytes;
  if (!setup::ReadXmlResource(IDR_REGISTRY_DOCUMENT, &bytes)) return;
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLError loaded = document.Parse(bytes.data(), bytes.size());
  if (loaded != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "load registry document failed, ErrorID = " << loaded;
    return;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement(kRootElement);
  DCHECK(root);
  if (!root) {
    LOG(ERROR) << "registry document has no Registry element";
    return;
  }

  install::RegistryExpansion expansion;
  expansion.install_path = base::WideToUTF8(install_path);
  expansion.setup_version = base::WideToUTF8(setup::kSetupVersion);
  expansion.install_date = InstallDate();
  expansion.estimated_size_kib = &EstimatedSizeKib;
  const std::vector<install::RegistryKeyWrite> writes =
      install::PlanRegistryWrites(root, expansion);
  // Every value it sets and every key it creates can be put back.
  rollback::Journal::ForThisRun()->WillWrite(writes);
  const std::vector<install::RegistryKeyName> created =
      install::ApplyRegistryWrites(writes, KEY_SET_VALUE);
  LOG(INFO) << "registry document applied";

  install::UninstallXMLBuilder* record = install::UninstallXMLBuilder::GetInstance();
  record->OpenRecord(base::JoinPath(install_path, setup::kRecordFileName));
  record->AddRegistrySection(root);
  // The keys above the document's own that the writes made (such as the
  // maker's key): the uninstaller removes them once they are empty, and
  // leaves those another program made.
  for (const install::RegistryKeyName& key : created)
    record->AddCreatedKey(key.root, key.subkey);
}

}  // namespace registry

REGISTER_TASK_CLASS(registry::RegistryTask, "RegistryTask")
