/*
 * Rebuilds an uninstall record from documents embedded in this executable when the written one is
 * missing. RecordFromPayload first requires the system's product key to name the same folder. It
 * then reads the files document, the payload list and the registry and registration documents. It
 * assembles a record from the install-folder entries plus copies of the two documents' roots,
 * prints it, and parses it back through the record reader; any unreadable piece returns false.
 */
#include "uninstaller/payload_record_win.h"

#include <string>

#include "7z/file_xml_parser.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "removal/removal_policy.h"
#include "setup/resource_ids.h"
#include "setup/xml_resource.h"
#include "tinyxml2.h"
#include "uninstall_record/uninstall_record_format.h"
#include "uninstaller/payload_file_list.h"
#include "uninstaller/product_registration_win.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// The resource's document in |*document|; its root element named |root|,
// or null (logged).
const tinyxml2::XMLElement* ReadDocument(int resource_id, const char* root,
                                         tinyxml2::XMLDocument* document) {
  std::string bytes;
  // One log line covers all three failures: no resource, a parse error, or no root named |root|.
  if (!setup::ReadXmlResource(resource_id, &bytes) ||
      document->Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS ||
      !document->FirstChildElement(root)) {
    LOG(ERROR) << "embedded document " << resource_id << " unreadable";
    return nullptr;
  }
  return document->FirstChildElement(root);
}

void AppendRows(tinyxml2::XMLElement* files, const char* element,
                const std::vector<std::wstring>& paths) {
  for (const std::wstring& path : paths) {
    tinyxml2::XMLElement* row = files->GetDocument()->NewElement(element);
    // The record format's path attribute, written as UTF-8 since tinyxml2 holds narrow text.
    row->SetAttribute(install::record::kPathAttribute, Utf8(path).c_str());
    files->InsertEndChild(row);
  }
}

}  // namespace

bool RecordFromPayload(const std::wstring& install_path, install::UninstallRecord* record) {
  // This check comes first, so a run against a folder the product key does not name removes
  // nothing, even when every document reads.
  const std::wstring registered = RegisteredInstallFolder();
  if (registered.empty() || !base::PathsEqual(registered, install_path)) {
    LOG(ERROR) << "no uninstall record, and the product is not registered as installed in "
               << Utf8(install_path) << ": nothing removed";
    return false;
  }
  tinyxml2::XMLDocument files_xml, registry_xml, regsvr_xml, list_xml;
  _7z::FilesDocument files_document;
  PayloadItems items;
  std::string list;
  if (!ReadDocument(IDR_FILES_DOCUMENT, "Files", &files_xml) ||
      !_7z::ReadFilesDocument(files_xml, &files_document) ||
      !setup::ReadXmlResource(IDR_PAYLOAD_FILE_LIST, &list) ||
      !ParsePayloadFileList(list, &items)) {
    LOG(ERROR) << "the product's file list is unreadable: nothing removed";
    return false;
  }
  const tinyxml2::XMLElement* registry =
      ReadDocument(IDR_REGISTRY_DOCUMENT, install::record::kRegistryElement, &registry_xml);
  const tinyxml2::XMLElement* regsvr =
      ReadDocument(IDR_REGSVR_DOCUMENT, install::record::kRegsvrElement, &regsvr_xml);
  // ReadDocument has already logged which document failed.
  if (!registry || !regsvr) return false;

  const PayloadItems entries = InstallFolderEntries(items, files_document, install_path);
  tinyxml2::XMLDocument made;
  // The new document follows the record the setup writes: a root with a version row, a Files
  // section with Dir rows before File rows, then the registry and registration sections.
  tinyxml2::XMLElement* root = made.NewElement(install::record::kUninstallElement);
  made.InsertEndChild(root);
  tinyxml2::XMLElement* version = made.NewElement(install::record::kVersionElement);
  version->SetAttribute(install::record::kVersionAttribute, install::record::kFormatVersion);
  root->InsertEndChild(version);
  tinyxml2::XMLElement* files = made.NewElement(install::record::kFilesElement);
  root->InsertEndChild(files);
  AppendRows(files, install::record::kDirElement, entries.dirs);
  AppendRows(files, install::record::kFileElement, entries.files);
  // tinyxml2 nodes belong to their document, so the embedded roots are deep-cloned into |made|
  // rather than moved.
  root->InsertEndChild(registry->DeepClone(&made));
  root->InsertEndChild(regsvr->DeepClone(&made));

  tinyxml2::XMLPrinter printer;
  made.Print(&printer);
  // Printing and reparsing sends the made record through the same reader as a written one; a
  // rejection returns false with no log here.
  if (install::ParseUninstallRecord(printer.CStr(), record) != install::RecordReadResult::kOk)
    return false;
  LOG(INFO) << "no uninstall record: removing the product's own " << entries.files.size()
            << " files in " << Utf8(install_path)
            << " from the file list this uninstaller carries, with the keys and "
               "modules of its documents; what the setup made elsewhere stays";
  return true;
}

}  // namespace uninstaller
