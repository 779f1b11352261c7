#include "uninstaller/uninstaller_win.h"

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/registry_key_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "removal/record_removal_win.h"
#include "removal/removal_policy.h"
#include "removal/removal_scopes_win.h"
#include "uninstall_record/uninstall_record_format.h"
#include "setup/product_names.h"
#include "setup/resource_ids.h"
#include "setup/xml_resource.h"
#include "tinyxml2.h"
#include "uninstaller/product_keys.h"
#include "uninstaller/product_shortcuts_win.h"
#include "uninstaller/self_removal_win.h"

namespace uninstaller {
namespace {

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

bool SamePath(const std::wstring& a, const std::wstring& b) {
  const std::wstring normal_a = install::NormalizeAbsolutePath(a);
  return !normal_a.empty() &&
         base::EqualsIgnoringPathCase(normal_a, install::NormalizeAbsolutePath(b));
}

std::wstring SystemFolder() {
  wchar_t path[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    LOG(ERROR) << "system folder not found, ErrorID = " << ::GetLastError();
    return {};
  }
  return path;
}

// The record's files without the running uninstaller, which goes last.
std::vector<std::wstring> FilesBut(const std::vector<std::wstring>& files,
                                   const std::wstring& exe_path) {
  std::vector<std::wstring> rest;
  for (const std::wstring& file : files)
    if (!SamePath(file, exe_path)) rest.push_back(file);
  return rest;
}

// The uninstall entry and the product key the registry document names;
// both empty when the document cannot be read.
ProductKeys ShippedProductKeys() {
  std::string bytes;
  tinyxml2::XMLDocument document;
  if (!setup::ReadXmlResource(IDR_REGISTRY_DOCUMENT, &bytes) ||
      document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "registry document unreadable";
    return ProductKeys();
  }
  return FindProductKeys(document.FirstChildElement(install::record::kRegistryElement));
}

// Whether the system knows the product as installed in |install_path| (the
// product key's "Install"), or knows no installation at all. Only then are
// the product's modules, keys, shortcuts and entry this copy's to remove: a
// copy of the uninstaller with its record in some other folder must not
// undo the installation the system has.
bool OwnsProductRegistration(const std::wstring& install_path) {
  const ProductKeys keys = ShippedProductKeys();
  if (keys.product_key.empty()) return false;
  base::RegKey key;
  std::wstring registered;
  if (key.Open(HKEY_LOCAL_MACHINE, keys.product_key, KEY_READ) != ERROR_SUCCESS ||
      key.ReadString(setup::kInstallPathValue, &registered) != ERROR_SUCCESS ||
      registered.empty()) {
    return true;
  }
  if (SamePath(install::NormalizeAbsolutePath(registered), install_path)) return true;
  LOG(WARNING) << "the product is installed in " << Utf8(registered) << ", not in "
               << Utf8(install_path)
               << ": its modules, registry keys, shortcuts and uninstall entry stay, and "
                  "only recorded files inside this folder are removed";
  return false;
}

// Deletes the uninstall entry and the product key with their subkeys.
void DeleteProductKeys() {
  const ProductKeys keys = ShippedProductKeys();
  for (const std::wstring& key : {keys.uninstall_entry, keys.product_key}) {
    if (key.empty()) {
      LOG(WARNING) << "the registry document names no uninstall entry or "
                      "product key: it stays";
      continue;
    }
    const LONG result = base::RegKey::DeleteKeyTree(HKEY_LOCAL_MACHINE, key);
    if (result == ERROR_SUCCESS) {
      LOG(INFO) << "deleted key HKLM\\" << Utf8(key);
    } else if (result != ERROR_FILE_NOT_FOUND) {
      LOG(ERROR) << "delete key HKLM\\" << Utf8(key)
                 << " failed, ErrorID = " << result;
    }
  }
}

}  // namespace

bool ReadInstallationRecord(const std::wstring& install_path,
                            install::UninstallRecord* record) {
  const std::wstring folder = install::NormalizeAbsolutePath(install_path);
  if (folder.empty() || base::IsRootPath(folder)) {
    LOG(ERROR) << "\"" << Utf8(install_path)
               << "\" is a drive root or no plain folder: not taken for an "
                  "installation, nothing removed";
    return false;
  }
  const std::wstring record_path =
      base::JoinPath(folder, setup::kRecordFileName);
  if (::GetFileAttributesW(record_path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    LOG(ERROR) << "no uninstall record " << Utf8(record_path)
               << ", ErrorID = " << ::GetLastError() << ": nothing removed";
    return false;
  }
  if (install::ReadUninstallRecord(record_path, record) !=
      install::RecordReadResult::kOk) {
    LOG(ERROR) << "uninstall record " << Utf8(record_path)
               << " unreadable: nothing removed";
    return false;
  }
  return true;
}

void RemoveInstallation(const std::wstring& exe_path,
                        const install::UninstallRecord& record) {
  const std::wstring install_path = base::DirName(exe_path);
  LOG(INFO) << "removing the installation in " << Utf8(install_path)
            << " (record version " << record.version << ")";
  install::RemovalScopes scopes =
      install::BuildRemovalScopes(install_path, std::wstring(), {});
  if (!OwnsProductRegistration(install_path)) {
    // Only this folder's own files: the maker's shared folders belong to
    // the registered installation.
    std::vector<std::wstring> files;
    for (const std::wstring& file : FilesBut(record.files, exe_path))
      if (base::IsPathInside(file, install_path)) files.push_back(file);
    std::vector<std::wstring> folders;
    for (const std::wstring& folder : record.dirs)
      if (base::IsPathInside(folder, install_path)) folders.push_back(folder);
    install::DeleteRecordedFiles(files, scopes.files, {});
    install::RemoveRecordedDirectories(folders, scopes.files);
    RemoveSelf(exe_path);
    return;
  }
  const ProductShortcuts shortcuts = FindProductShortcuts();
  for (const std::wstring& link : shortcuts.links) scopes.files.AllowFile(link);
  for (const std::wstring& folder : shortcuts.folders) scopes.files.AllowFile(folder);

  install::ModuleRemovalPaths module_paths;
  module_paths.install_path = install_path;
  module_paths.common_files = base::ShellFolderPath(CSIDL_PROGRAM_FILES_COMMON);
  module_paths.registrar = base::JoinPath(SystemFolder(), L"regsvr32.exe");
  install::UnregisterRecordedModules(record.modules, module_paths, scopes.modules,
                                     scopes.unregister_arguments);

  install::RemoveRecordedKeys(record.keys, scopes.registry);
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST | SHCNF_FLUSHNOWAIT, nullptr,
                   nullptr);

  install::DeleteRecordedFiles(FilesBut(record.files, exe_path), scopes.files, {});
  install::DeleteRecordedFiles(shortcuts.links, scopes.files, {});
  std::vector<std::wstring> folders = record.dirs;
  folders.insert(folders.end(), shortcuts.folders.begin(), shortcuts.folders.end());
  install::RemoveRecordedDirectories(folders, scopes.files);

  const std::wstring record_path =
      base::JoinPath(install_path, setup::kRecordFileName);
  if (!::DeleteFileW(record_path.c_str())) {
    LOG(ERROR) << "delete " << Utf8(record_path)
               << " failed, ErrorID = " << ::GetLastError();
  }
  DeleteProductKeys();
  RemoveSelf(exe_path);
}

}  // namespace uninstaller
