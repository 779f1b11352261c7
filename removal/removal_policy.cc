#include "removal/removal_policy.h"

#include <algorithm>
#include <utility>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "7z/file_path_rules.h"
#include "setup/product_names.h"
#include "uninstall_record/uninstall_record_format.h"
#include "tinyxml2.h"

namespace install {
namespace {

bool IsAsciiLetter(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// A component that Windows reads as written.
bool IsPlainComponent(std::wstring_view component) {
  if (component == L"." || component == L"..") return false;
  const wchar_t last = component.back();
  if (last == L'.' || last == L' ') return false;
  return component.find_first_of(L":*?\"<>|") == std::wstring_view::npos;
}

// Splits at '\' and drops empty components.
std::vector<std::wstring_view> Components(std::wstring_view path) {
  std::vector<std::wstring_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Registry key |path| equals |container| or lies below it, both
// normalised, ignoring case. Only '\\' separates key names: '/' is a
// character of a name.
bool IsKeyWithin(const std::wstring& path, const std::wstring& container) {
  if (path.size() < container.size()) return false;
  if (!base::EqualsIgnoringPathCase(path.substr(0, container.size()), container))
    return false;
  return path.size() == container.size() || path[container.size()] == L'\\' ||
         container.back() == L'\\';
}

// A registry path with its components checked: none empty (apart from a
// trailing separator). Empty when it does not qualify.
std::wstring NormalizeSubkey(std::wstring_view subkey) {
  while (!subkey.empty() && subkey.back() == L'\\') subkey.remove_suffix(1);
  if (subkey.empty() || subkey.front() == L'\\' ||
      subkey.find(L"\\\\") != std::wstring_view::npos) {
    return {};
  }
  return std::wstring(subkey);
}

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// The folder a placeholder of the files document stands for, or null for
// the kinds that allow exact files only.
const std::wstring* SharedFolder(std::string_view placeholder,
                                 const DestinationFolders& folders) {
  if (placeholder == _7z::kAppDataPlaceholder) return &folders.appdata;
  if (placeholder == _7z::kLocalAppDataPlaceholder) return &folders.local_appdata;
  if (placeholder == _7z::kCommonPlaceholder) return &folders.common_files;
  return nullptr;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The first component of an archive item path equals |folder| (ignoring
// case); |*rest| gets what follows it.
bool ItemBelowFolder(std::wstring_view item, std::wstring_view folder,
                     std::wstring* rest) {
  const std::wstring normal = base::WithBackslashes(item);
  const size_t separator = normal.find(L'\\');
  if (separator == std::wstring::npos) return false;
  if (!base::EqualsIgnoringPathCase(normal.substr(0, separator), folder))
    return false;
  *rest = normal.substr(separator + 1);
  return !rest->empty();
}

std::wstring Join(std::wstring_view folder, std::wstring_view rest) {
  std::wstring joined(folder);
  if (!rest.empty()) {
    if (rest.front() != L'\\') joined += L'\\';
    joined += rest;
  }
  return joined;
}

}  // namespace

std::wstring NormalizeAbsolutePath(std::wstring_view path) {
  if (base::ContainsNul(path)) return {};
  const std::wstring slashed = base::WithBackslashes(path);
  if (slashed.size() < 3 || !IsAsciiLetter(slashed[0]) || slashed[1] != L':' ||
      slashed[2] != L'\\') {
    return {};
  }
  std::wstring normal = slashed.substr(0, 2);
  for (std::wstring_view component :
       Components(std::wstring_view(slashed).substr(3))) {
    if (!IsPlainComponent(component)) return {};
    normal += L'\\';
    normal += component;
  }
  if (normal.size() == 2) normal += L'\\';  // the drive's root
  return normal;
}

void PathScope::AllowFolder(std::wstring_view folder) {
  std::wstring normal = NormalizeAbsolutePath(folder);
  if (normal.empty()) {
    LOG(WARNING) << "removal scope: folder \"" << Utf8(folder)
                 << "\" is not a plain absolute path, not allowed";
    return;
  }
  if (base::IsRootPath(normal)) {
    LOG(WARNING) << "removal scope: folder \"" << Utf8(folder)
                 << "\" is a drive root, not allowed";
    return;
  }
  folders_.push_back(std::move(normal));
}

void PathScope::AllowFile(std::wstring_view file) {
  std::wstring normal = NormalizeAbsolutePath(file);
  if (normal.empty()) {
    LOG(WARNING) << "removal scope: file \"" << Utf8(file)
                 << "\" is not a plain absolute path, not allowed";
    return;
  }
  files_.push_back(std::move(normal));
}

void PathScope::Exclude(std::wstring_view folder) {
  std::wstring normal = NormalizeAbsolutePath(folder);
  if (!normal.empty()) excluded_.push_back(std::move(normal));
}

ScopeVerdict PathScope::Check(std::wstring_view path) const {
  ScopeVerdict verdict;
  const std::wstring normal = NormalizeAbsolutePath(path);
  if (normal.empty()) {
    verdict.reason =
        "not a plain absolute path (relative, \"..\", \".\" or a component "
        "Windows would rename)";
    return verdict;
  }
  for (const std::wstring& folder : excluded_) {
    if (base::IsPathAtOrInside(normal, folder)) {
      verdict.reason = "below a permanent path";
      return verdict;
    }
  }
  for (const std::wstring& file : files_) {
    if (base::EqualsIgnoringPathCase(file, normal)) {
      verdict.allowed = true;
      verdict.boundary = base::DirName(file);
      return verdict;
    }
  }
  for (const std::wstring& folder : folders_) {
    if (base::IsPathAtOrInside(normal, folder)) {
      verdict.allowed = true;
      verdict.boundary = folder;
      return verdict;
    }
  }
  verdict.reason = "outside the folders this product installs to";
  return verdict;
}

PathScope FileRemovalScope(const _7z::FilesDocument& files_document,
                           const DestinationFolders& folders,
                           const std::vector<std::wstring>& payload_items) {
  PathScope scope;
  // An installation in a drive root would make all of the drive its own.
  const bool install_path_usable =
      !folders.install_path.empty() && !base::IsRootPath(folders.install_path);
  if (!folders.install_path.empty() && !install_path_usable) {
    LOG(WARNING) << "removal scope: installation folder \""
                 << Utf8(folders.install_path)
                 << "\" is a drive root: nothing in it is allowed";
  }
  for (const auto& [folder_name, destination] : files_document.mapping) {
    if (StartsWith(destination, _7z::kInstallPathPlaceholder)) {
      if (!install_path_usable) continue;
      scope.AllowFolder(Join(folders.install_path,
                             base::UTF8ToWide(destination.substr(
                                 sizeof(_7z::kInstallPathPlaceholder) - 1))));
      continue;
    }
    bool shared = false;
    for (const char* placeholder :
         {_7z::kAppDataPlaceholder, _7z::kLocalAppDataPlaceholder,
          _7z::kCommonPlaceholder}) {
      if (!StartsWith(destination, placeholder)) continue;
      shared = true;
      const std::wstring& base_folder = *SharedFolder(placeholder, folders);
      if (base_folder.empty()) break;
      const std::wstring rest =
          base::UTF8ToWide(destination.substr(std::string_view(placeholder).size()));
      const bool names_a_folder =
          rest.find_first_not_of(base::kPathSeparators) != std::wstring::npos;
      scope.AllowFolder(Join(base_folder, names_a_folder ? rest : setup::kMakerName));
      break;
    }
    if (shared) continue;

    // The system-folder kind: only what the payload itself puts there.
    std::wstring base_folder;
    if (StartsWith(destination, _7z::kTempPathPlaceholder)) {
      if (folders.temp_path.empty()) continue;
      base_folder = Join(folders.temp_path,
                         base::UTF8ToWide(destination.substr(
                             sizeof(_7z::kTempPathPlaceholder) - 1)));
    } else {
      base_folder = base::UTF8ToWide(destination);
    }
    const std::wstring folder_wide = base::UTF8ToWide(folder_name);
    for (const std::wstring& item : payload_items) {
      std::wstring rest;
      if (ItemBelowFolder(item, folder_wide, &rest))
        scope.AllowFile(Join(base_folder, rest));
    }
  }
  for (const std::string& permanent : files_document.permanent_paths) {
    for (const char* placeholder :
         {_7z::kAppDataPlaceholder, _7z::kCommonPlaceholder,
          _7z::kLocalAppDataPlaceholder}) {
      if (!StartsWith(permanent, placeholder)) continue;
      const std::wstring& base_folder = *SharedFolder(placeholder, folders);
      if (!base_folder.empty()) {
        scope.Exclude(Join(base_folder,
                           base::UTF8ToWide(permanent.substr(
                               std::string_view(placeholder).size()))));
      }
      break;
    }
  }
  return scope;
}

PathScope ModuleLaunchScope(std::wstring_view install_path,
                            std::wstring_view common_files) {
  PathScope scope;
  if (!install_path.empty() && !base::IsRootPath(install_path))
    scope.AllowFolder(install_path);
  if (!common_files.empty())
    scope.AllowFolder(Join(common_files, setup::kMakerName));
  return scope;
}

namespace {

// The |attribute| of every "EXE" row of the document, in order, each once.
std::vector<std::wstring> ExeArguments(const tinyxml2::XMLElement* regsvr_root,
                                       const char* attribute) {
  std::vector<std::wstring> arguments;
  if (!regsvr_root) return arguments;
  for (const tinyxml2::XMLElement* row = regsvr_root->FirstChildElement(record::kModuleElement);
       row; row = row->NextSiblingElement(record::kModuleElement)) {
    const char* type = row->Attribute(record::kModuleTypeAttribute);
    const char* argument = row->Attribute(attribute);
    if (!type || std::string_view(type) != record::kExeModuleType || !argument) continue;
    std::wstring wide = base::UTF8ToWide(argument);
    if (std::find(arguments.begin(), arguments.end(), wide) == arguments.end())
      arguments.push_back(std::move(wide));
  }
  return arguments;
}

}  // namespace

std::vector<std::wstring> RegisterArguments(const tinyxml2::XMLElement* regsvr_root) {
  return ExeArguments(regsvr_root, record::kInstallArgAttribute);
}

std::vector<std::wstring> UnregisterArguments(const tinyxml2::XMLElement* regsvr_root) {
  return ExeArguments(regsvr_root, record::kUninstallArgAttribute);
}

void RegistryScope::AllowKey(RegistryRoot root, std::wstring_view subkey) {
  std::wstring normal = NormalizeSubkey(subkey);
  if (normal.empty()) {
    LOG(WARNING) << "removal scope: registry key \"" << Utf8(subkey)
                 << "\" is not a plain key path, not allowed";
    return;
  }
  keys_.push_back({root, std::move(normal)});
}

ScopeVerdict RegistryScope::Check(RegistryRoot root,
                                  std::wstring_view subkey) const {
  ScopeVerdict verdict;
  const std::wstring normal = NormalizeSubkey(subkey);
  if (normal.empty()) {
    verdict.reason = "not a plain key path (empty or with an empty key name)";
    return verdict;
  }
  for (const Entry& key : keys_) {
    if (key.root != root || !IsKeyWithin(normal, key.subkey)) continue;
    if (!verdict.allowed || key.subkey.size() < verdict.boundary.size()) {
      verdict.allowed = true;
      verdict.boundary = key.subkey;
    }
  }
  if (!verdict.allowed)
    verdict.reason = "outside the keys this product's registry document names";
  return verdict;
}

bool RegistryScope::IsAtOrAboveKey(RegistryRoot root, std::wstring_view subkey) const {
  const std::wstring normal = NormalizeSubkey(subkey);
  if (normal.empty()) return false;
  for (const Entry& key : keys_) {
    if (key.root == root && IsKeyWithin(key.subkey, normal)) return true;
  }
  return false;
}

RegistryScope RegistryRemovalScope(const tinyxml2::XMLElement* registry_root) {
  RegistryScope scope;
  if (!registry_root) return scope;
  for (const tinyxml2::XMLElement* key = registry_root->FirstChildElement(record::kKeyElement);
       key; key = key->NextSiblingElement(record::kKeyElement)) {
    const char* root_name = key->Attribute(record::kRootKeyAttribute);
    const char* subkey = key->Attribute(record::kSubkeyAttribute);
    const std::optional<RegistryRoot> root =
        root_name ? FindRegistryRoot(root_name) : std::nullopt;
    if (!root || !subkey) continue;
    scope.AllowKey(*root, base::UTF8ToWide(subkey));
  }
  return scope;
}

}  // namespace install
