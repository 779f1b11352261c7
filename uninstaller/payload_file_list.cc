/*
 * Turns the payload's item list into the installation folder's own paths. ParsePayloadFileList
 * reads the embedded XML into archive-relative File and Dir paths. InstallFolderEntries sends each
 * one through Destination, which resolves its first component by the files document's mapping, and
 * then through Place, which normalizes the result and drops items outside the folder or below a
 * permanent path. Items bound for other destinations vanish silently, while an escaping item is
 * logged.
 */
#include "uninstaller/payload_file_list.h"

#include "7z/file_path_rules.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "removal/removal_policy.h"
#include "tinyxml2.h"

namespace uninstaller {
namespace {

constexpr char kRootElement[] = "PayloadFiles";
constexpr char kFileElement[] = "File";
constexpr char kDirElement[] = "Dir";
constexpr char kPathAttribute[] = "path";

// substr clamps to the text's length, so a text shorter than the prefix compares unequal and gives
// false.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// |item| ("Files\Bin\Vela.exe") placed by the mapping of its first
// component, when that mapping goes to the installation folder; empty
// otherwise.
std::wstring Destination(const std::wstring& item, const _7z::FilesDocument& document,
                         const std::wstring& install_path) {
  const std::wstring normal = base::WithBackslashes(item);
  // Example: "files/Docs/readme.txt" becomes top "files" and rest "Docs\readme.txt"; an item with
  // no separator has an empty rest.
  const size_t separator = normal.find(L'\\');
  const std::wstring top = normal.substr(0, separator);
  const std::wstring rest =
      separator == std::wstring::npos ? std::wstring() : normal.substr(separator + 1);
  // The first mapping whose folder matches the top component, ignoring case, decides; a top
  // component that no mapping names gives empty, dropped without a log.
  for (const auto& [folder, destination] : document.mapping) {
    if (!base::EqualsIgnoringPathCase(base::UTF8ToWide(folder), top)) continue;
    if (!StartsWith(destination, _7z::kInstallPathPlaceholder)) return {};
    // sizeof minus one is the placeholder's length without its terminating null, so a destination
    // "$intallpath$\Extra" appends "\Extra" straight onto the install path.
    std::wstring path = install_path + base::UTF8ToWide(destination.substr(
                                           sizeof(_7z::kInstallPathPlaceholder) - 1));
    if (!rest.empty()) path = base::JoinPath(path, rest);
    return path;
  }
  return {};
}

bool IsBelowPermanentPath(const std::wstring& path, const _7z::FilesDocument& document,
                          const std::wstring& install_path) {
  for (const std::string& permanent : document.permanent_paths) {
    // Permanent paths of other destinations, such as "$common$", are skipped here.
    if (!StartsWith(permanent, _7z::kInstallPathPlaceholder)) continue;
    const std::wstring folder = install_path + base::UTF8ToWide(permanent.substr(
                                                   sizeof(_7z::kInstallPathPlaceholder) - 1));
    if (base::IsPathAtOrInside(path, folder)) return true;
  }
  return false;
}

void Place(const std::vector<std::wstring>& items, const _7z::FilesDocument& document,
           const std::wstring& install_path, std::vector<std::wstring>* out) {
  for (const std::wstring& item : items) {
    const std::wstring path = Destination(item, document, install_path);
    if (path.empty()) continue;
    // Normalizing after the join resolves "..", so the containment check sees the real target:
    // "Files\..\..\escape.txt" lands above the folder and is refused.
    const std::wstring normal = install::NormalizeAbsolutePath(path);
    if (normal.empty() || !base::IsPathAtOrInside(normal, install_path)) {
      LOG(WARNING) << "payload item \"" << base::WideToUTF8(item)
                   << "\" would leave the installation folder: left out";
      continue;
    }
    if (!IsBelowPermanentPath(normal, document, install_path)) out->push_back(normal);
  }
}

}  // namespace

// Builds into a local list and moves it into |*items| only on success, so a failed parse leaves
// the caller's items as they were; order within each list follows the document.
bool ParsePayloadFileList(std::string_view xml, PayloadItems* items) {
  tinyxml2::XMLDocument document;
  if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    LOG(ERROR) << "payload file list unreadable, ErrorID = " << document.ErrorID();
    return false;
  }
  const tinyxml2::XMLElement* root = document.FirstChildElement(kRootElement);
  if (!root) {
    LOG(ERROR) << "payload file list has no " << kRootElement << " element";
    return false;
  }
  PayloadItems read;
  for (const tinyxml2::XMLElement* item = root->FirstChildElement(); item;
       item = item->NextSiblingElement()) {
    const std::string name = item->Name();
    const char* path = item->Attribute(kPathAttribute);
    if (!path || (name != kFileElement && name != kDirElement)) continue;
    (name == kFileElement ? read.files : read.dirs).push_back(base::UTF8ToWide(path));
  }
  *items = std::move(read);
  return true;
}

PayloadItems InstallFolderEntries(const PayloadItems& items,
                                  const _7z::FilesDocument& files_document,
                                  const std::wstring& install_path) {
  PayloadItems entries;
  // Normalized once so Destination joins onto the same spelling Place compares against; a relative
  // folder normalizes to empty and yields no entries.
  const std::wstring folder = install::NormalizeAbsolutePath(install_path);
  if (folder.empty()) return entries;
  Place(items.files, files_document, folder, &entries.files);
  Place(items.dirs, files_document, folder, &entries.dirs);
  return entries;
}

}  // namespace uninstaller
