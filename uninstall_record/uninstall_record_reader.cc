/*
 * Turns an uninstall record, read from a file or from text, into an UninstallRecord. ReadDocument
 * first checks for the Uninstall root and the Version row. It then walks the root's children once
 * and hands each known section to its row reader, so several Regsvr or Registry sections append in
 * document order and unknown sections are skipped by name. Each row reader checks its attributes
 * one by one and leaves out any row it cannot use, with a log line, instead of failing the whole
 * read. The result is built in a local record and moved into the caller's only once the root and
 * version checks have passed.
 */
#include "uninstall_record/uninstall_record_reader.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <string>
#include <utility>

#include "base/logging.h"
#include "base/utf_string_conversions.h"
#include "registry_document/registry_document.h"
#include "uninstall_record/uninstall_record_format.h"
#include "setup/xml_document_file.h"
#include "tinyxml2.h"

namespace install {
namespace {

using tinyxml2::XMLElement;

// Splits "a.b" into its two parts; false for any other number of parts.
bool SplitVersion(const std::string& text, std::string* major,
                  std::string* minor) {
  // Rejects both no dot and a second dot: "1.0.3" finds a dot at index 1 and another at 3, so it
  // fails, and "1" has none. Empty parts still pass, since "." splits into two empty strings.
  const size_t dot = text.find('.');
  if (dot == std::string::npos || text.find('.', dot + 1) != std::string::npos)
    return false;
  *major = text.substr(0, dot);
  *minor = text.substr(dot + 1);
  return true;
}

// Only logs and never stops the read. "1.0" is silent, "2.0" splits into "2" and "0" and logs at
// information level, and "1.0.3" or "1" logs an error.
void CheckVersion(const std::string& version) {
  std::string major, minor;
  if (!SplitVersion(version, &major, &minor)) {
    LOG(ERROR) << "version num invalid";
    return;
  }
  if (major != "1" || minor != "0") LOG(INFO) << "version num = " << version;
}

void ReadModules(const XMLElement* section, std::vector<RecordModule>* out) {
  // Only "Moudle" children are visited. The type is compared case-sensitively, so a row of type
  // "dll" is skipped without a log line, unlike a row missing an attribute.
  for (const XMLElement* row = section->FirstChildElement(record::kModuleElement);
       row; row = row->NextSiblingElement(record::kModuleElement)) {
    const char* type = row->Attribute(record::kModuleTypeAttribute);
    DCHECK(type);
    if (!type) {
      LOG(ERROR) << "type == NULL";
      continue;
    }
    RecordModule module;
    if (std::string(type) == record::kExeModuleType) {
      module.type = RecordModule::Type::kExe;
    } else if (std::string(type) == record::kDllModuleType) {
      module.type = RecordModule::Type::kDll;
    } else {
      continue;
    }
    const char* path = row->Attribute(record::kModulePathAttribute);
    DCHECK(path);
    if (!path) {
      LOG(ERROR) << "path == NULL";
      continue;
    }
    module.path = base::UTF8ToWide(path);
    // Only EXE rows need an uninstall argument, and an EXE row without one is dropped entirely.
    // The install argument is optional and stays empty when absent. DLL rows read neither
    // argument.
    if (module.type == RecordModule::Type::kExe) {
      const char* arg = row->Attribute(record::kUninstallArgAttribute);
      DCHECK(arg);
      if (!arg) {
        LOG(ERROR) << "arg == NULL";
        continue;
      }
      module.uninstall_arg = base::UTF8ToWide(arg);
      if (const char* install_arg = row->Attribute(record::kInstallArgAttribute))
        module.install_arg = base::UTF8ToWide(install_arg);
    }
    out->push_back(std::move(module));
  }
}

// Each Key keeps its root, its subkey and the names of its Value children in order; the type and
// data attributes are not read.
void ReadKeys(const XMLElement* section, std::vector<RecordKey>* out) {
  for (const XMLElement* key = section->FirstChildElement(record::kKeyElement);
       key; key = key->NextSiblingElement(record::kKeyElement)) {
    const char* root_key = key->Attribute(record::kRootKeyAttribute);
    DCHECK(root_key);
    if (!root_key) {
      LOG(ERROR) << "root_key == NULL";
      continue;
    }
    // FindRegistryRoot decides which spellings count: the unittest shows "HKLM" and
    // "HKEY_CURRENT_USER" accepted and "hklm" rejected.
    const std::optional<RegistryRoot> root = FindRegistryRoot(root_key);
    if (!root) {
      LOG(ERROR) << "uninstall record: root key " << root_key
                 << " is in neither name list, key skipped";
      continue;
    }
    const char* sub_key = key->Attribute(record::kSubkeyAttribute);
    DCHECK(sub_key);
    if (!sub_key) {
      LOG(ERROR) << "sub_key == NULL";
      continue;
    }
    RecordKey entry;
    entry.root = *root;
    entry.subkey = base::UTF8ToWide(sub_key);
    for (const XMLElement* value = key->FirstChildElement(record::kValueElement);
         value; value = value->NextSiblingElement(record::kValueElement)) {
      const char* name = value->Attribute(record::kNameAttribute);
      DCHECK(name);
      if (!name) {
        LOG(ERROR) << "name == NULL";
        continue;
      }
      // "@" becomes the empty string, the name of the default value; any other name is converted
      // from UTF-8 as written.
      entry.value_names.push_back(std::string(name) == record::kDefaultValueName
                                      ? std::wstring()
                                      : base::UTF8ToWide(name));
    }
    out->push_back(std::move(entry));
  }
}

// Only lower-case hex counts. Sixty-four 'F' characters fail, so a digest written in upper case
// reads as absent rather than as a difference.
bool IsSha256Text(std::string_view text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The row's size and SHA-256 when it has both, well formed; a row without
// them (every record of an earlier build) adds nothing.
void ReadDigest(const XMLElement* row, const std::wstring& path,
                std::vector<RecordFileDigest>* out) {
  // Both attributes must be present and the hash well formed before the size is parsed at all.
  const char* size = row->Attribute(record::kSizeAttribute);
  const char* sha256 = row->Attribute(record::kSha256Attribute);
  if (!size || !sha256 || !IsSha256Text(sha256)) return;
  RecordFileDigest digest;
  const std::string_view size_text = size;
  // from_chars into an unsigned value rejects a leading '-' ("-1"), stops at the first non-digit
  // ("1x" leaves end short of the text's end) and reports out of range on overflow. Each of these,
  // or an empty text, drops only the digest, while the path stays in files.
  const auto [end, error] = std::from_chars(
      size_text.data(), size_text.data() + size_text.size(), digest.size);
  if (error != std::errc() || end != size_text.data() + size_text.size() ||
      size_text.empty()) {
    return;
  }
  digest.path = path;
  digest.sha256 = sha256;
  out->push_back(std::move(digest));
}

// Walks every child so that File and Dir rows each keep their own relative order; other element
// names are skipped silently.
void ReadFiles(const XMLElement* section, UninstallRecord* out) {
  for (const XMLElement* item = section->FirstChildElement(); item;
       item = item->NextSiblingElement()) {
    const std::string element = item->Name();
    const bool is_file = element == record::kFileElement;
    if (!is_file && element != record::kDirElement) continue;
    const char* path_name = item->Attribute(record::kPathAttribute);
    DCHECK(path_name);
    if (!path_name) {
      LOG(ERROR) << "path_name == NULL";
      continue;
    }
    (is_file ? out->files : out->dirs).push_back(base::UTF8ToWide(path_name));
    // Takes the path just pushed, so each digest's path is also an entry of files.
    if (is_file) ReadDigest(item, out->files.back(), &out->digests);
  }
}

// Its folders and keys; a row without its path, root or subkey is left out
// (logged), like the other sections' rows.
void ReadCreated(const XMLElement* section, UninstallRecord* out) {
  // Reads all Dir rows first, then all Key rows, so each list keeps document order. File rows and
  // other elements inside Created are ignored.
  for (const XMLElement* dir = section->FirstChildElement(record::kDirElement);
       dir; dir = dir->NextSiblingElement(record::kDirElement)) {
    const char* path = dir->Attribute(record::kPathAttribute);
    if (!path) {
      LOG(ERROR) << "created folder without a path, skipped";
      continue;
    }
    out->created_dirs.push_back(base::UTF8ToWide(path));
  }
  for (const XMLElement* key = section->FirstChildElement(record::kKeyElement);
       key; key = key->NextSiblingElement(record::kKeyElement)) {
    const char* root_key = key->Attribute(record::kRootKeyAttribute);
    const char* sub_key = key->Attribute(record::kSubkeyAttribute);
    // A missing root and an unknown one share one log line with a missing subkey; value children
    // of created keys are not read.
    const std::optional<RegistryRoot> root =
        root_key ? FindRegistryRoot(root_key) : std::nullopt;
    if (!root || !sub_key) {
      LOG(ERROR) << "created key without a known root or a subkey, skipped";
      continue;
    }
    RecordKey entry;
    entry.root = *root;
    entry.subkey = base::UTF8ToWide(sub_key);
    out->created_keys.push_back(std::move(entry));
  }
}

// Only an Uninstall root counts, and only its first Version child is consulted for the version
// number.
RecordReadResult ReadDocument(const tinyxml2::XMLDocument& document,
                              UninstallRecord* record) {
  const XMLElement* root = document.FirstChildElement(record::kUninstallElement);
  if (!root) {
    LOG(ERROR) << "uninstall_root == NULL";
    return RecordReadResult::kNoRoot;
  }
  const XMLElement* version = root->FirstChildElement(record::kVersionElement);
  const char* version_num =
      version ? version->Attribute(record::kVersionAttribute) : nullptr;
  if (!version_num) {
    LOG(ERROR) << "version_num_value == NULL";
    return RecordReadResult::kNoVersion;
  }
  CheckVersion(version_num);

  // Filled in a local so that a failed check above leaves |record| exactly as the caller passed
  // it.
  UninstallRecord read;
  read.version = version_num;
  // The Version element is visited here too but matches no section name, so it adds nothing.
  for (const XMLElement* section = root->FirstChildElement(); section;
       section = section->NextSiblingElement()) {
    const std::string name = section->Name();
    if (name == record::kRegsvrElement) {
      ReadModules(section, &read.modules);
    } else if (name == record::kRegistryElement) {
      ReadKeys(section, &read.keys);
    } else if (name == record::kFilesElement) {
      ReadFiles(section, &read);
    } else if (name == record::kCreatedElement) {
      ReadCreated(section, &read);
    }
  }
  *record = std::move(read);
  return RecordReadResult::kOk;
}

RecordReadResult LoadFailed(tinyxml2::XMLError error) {
  LOG(ERROR) << "ErrorID = " << error;
  return RecordReadResult::kParseError;
}

}  // namespace

// A file that cannot be opened also comes back from LoadXmlDocument as an error, which the
// unittest shows as kParseError with an "ErrorID = " line.
RecordReadResult ReadUninstallRecord(const std::wstring& path,
                                     UninstallRecord* record) {
  tinyxml2::XMLDocument document;
  const tinyxml2::XMLError error = LoadXmlDocument(path, &document);
  if (error != tinyxml2::XML_SUCCESS) return LoadFailed(error);
  return ReadDocument(document, record);
}

RecordReadResult ParseUninstallRecord(std::string_view xml,
                                      UninstallRecord* record) {
  tinyxml2::XMLDocument document;
  // Parses with the explicit length, so the view need not be NUL-terminated; an empty view fails
  // to parse rather than reading as an empty record.
  const tinyxml2::XMLError error = document.Parse(xml.data(), xml.size());
  if (error != tinyxml2::XML_SUCCESS) return LoadFailed(error);
  return ReadDocument(document, record);
}

std::wstring ExpandRecordModulePath(std::wstring_view path,
                                    std::wstring_view install_path,
                                    std::wstring_view common_files) {
  // Both replacements run on UTF-8 text, the install path first. So a "$common$" inside the
  // install path itself is replaced too, and where the placeholders share a dollar sign
  // ("$intallpath$common$") the first takes it. Example: "$intallpath$\Bin\x.dll" with
  // "D:\Prog\Vela" gives "D:\Prog\Vela\Bin\x.dll".
  const std::string expanded = ReplaceAll(
      ReplaceAll(base::WideToUTF8(path), record::kInstallPathPlaceholder,
                 base::WideToUTF8(install_path)),
      record::kCommonPlaceholder, base::WideToUTF8(common_files));
  return base::UTF8ToWide(expanded);
}

}  // namespace install
