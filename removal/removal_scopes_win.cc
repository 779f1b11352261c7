/*
 * Builds one removal's scopes from three XML documents embedded in this executable and folders the
 * shell reports. The module scope needs only the installation and Common Files folders, so it is
 * built even when every document fails. Each document is read, parsed and checked on its own; one
 * that fails leaves its part of RemovalScopes at its default, which allows nothing, and is logged.
 * The file scope then gets the product's shortcut paths added.
 */
#include "removal/removal_scopes_win.h"

#include <windows.h>
#include <shlobj.h>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/shell_folder_win.h"
#include "removal/product_shortcuts_win.h"
#include "setup/resource_ids.h"
#include "setup/xml_resource.h"
#include "uninstall_record/uninstall_record_format.h"
#include "tinyxml2.h"

namespace install {

RemovalScopes BuildRemovalScopes(const std::wstring& install_path,
                                 const std::wstring& temp_path,
                                 const std::vector<std::wstring>& payload_items) {
  RemovalScopes scopes;
  // Queried once and used both for the module scope and for the files document's "$common$"
  // mapping, so the two agree.
  const std::wstring common_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON);
  scopes.modules = ModuleLaunchScope(install_path, common_files);

  std::string bytes;
  tinyxml2::XMLDocument files_xml;
  _7z::FilesDocument files_document;
  if (setup::ReadXmlResource(IDR_FILES_DOCUMENT, &bytes) &&
      files_xml.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS &&
      _7z::ReadFilesDocument(files_xml, &files_document)) {
    DestinationFolders folders;
    folders.install_path = base::StripTrailingSeparators(install_path);
    folders.appdata = base::ShellFolderPath(CSIDL_APPDATA);
    folders.local_appdata = base::ShellFolderPath(CSIDL_LOCAL_APPDATA);
    folders.common_files = common_files;
    folders.temp_path = base::StripTrailingSeparators(temp_path);
    scopes.files = FileRemovalScope(files_document, folders, payload_items);
    // The product's own links and menu folders, by their fixed names: the
    // record lists the menu's, the desktop's and Quick Launch's go by name.
    const ProductShortcuts shortcuts = FindProductShortcuts();
    for (const std::wstring& link : shortcuts.links) scopes.files.AllowFile(link);
    // Menu folders go in through AllowFile, so each allows that folder's own path and nothing
    // below it.
    for (const std::wstring& folder : shortcuts.folders) scopes.files.AllowFile(folder);
  } else {
    LOG(ERROR) << "files document unreadable: no file of the old version "
                  "will be removed";
  }

  tinyxml2::XMLDocument registry_xml;
  if (setup::ReadXmlResource(IDR_REGISTRY_DOCUMENT, &bytes) &&
      registry_xml.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS &&
      registry_xml.FirstChildElement("Registry")) {
    scopes.registry =
        RegistryRemovalScope(registry_xml.FirstChildElement("Registry"));
  } else {
    LOG(ERROR) << "registry document unreadable: no registry key of the old "
                  "version will be removed";
  }

  tinyxml2::XMLDocument regsvr_xml;
  if (setup::ReadXmlResource(IDR_REGSVR_DOCUMENT, &bytes) &&
      regsvr_xml.Parse(bytes.data(), bytes.size()) == tinyxml2::XML_SUCCESS &&
      regsvr_xml.FirstChildElement(record::kRegsvrElement)) {
    const tinyxml2::XMLElement* regsvr = regsvr_xml.FirstChildElement(record::kRegsvrElement);
    scopes.unregister_arguments = UnregisterArguments(regsvr);
    scopes.register_arguments = RegisterArguments(regsvr);
  } else {
    LOG(ERROR) << "regsvr document unreadable: no executable module of the old "
                  "version will be unregistered";
  }
  return scopes;
}

}  // namespace install
