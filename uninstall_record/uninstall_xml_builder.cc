/*
 * Builds the uninstall record in memory while the setup runs and writes it to disk. OpenRecord
 * must come first: it fixes the record path and starts the document with the Uninstall root, the
 * Version row and an empty Files section. The Add methods then append rows, creating the Registry
 * and Created sections on first use and a new Regsvr section on each call. Every public method
 * takes the mutex, and the opened_, saved_ and held_ flags gate them: Save writes the file and a
 * backup copy at most once, Hold makes Save do nothing until Release, and Discard drops the
 * document.
 */
#include "uninstall_record/uninstall_xml_builder.h"

#include <cstddef>
#include <cstdio>
#include <string_view>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"
#include "uninstall_record/uninstall_record_format.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"
#include "setup/setup_version.h"
#include "tinyxml2.h"

namespace install {

namespace {

using namespace record;

constexpr char kProductRootKey[] = "HKLM";
constexpr char kDwordType[] = "DWord";

// Paths the backup copy still handles: MAX_PATH less the terminator.
constexpr size_t kMaxCopyPathLength = 259;

// Prints the record like tinyxml2's printer, except that attribute values
// also write as character references what every XML reader would normalise
// (CR, LF, TAB), so that each recorded value reads back unchanged.
class RecordPrinter : public tinyxml2::XMLPrinter {
 public:
  explicit RecordPrinter(FILE* file) : tinyxml2::XMLPrinter(file) {}

  // Re-does the base printer's element opening only to route attribute values through
  // WriteAttributeValue. Compact mode is taken from the parent element, or from the element itself
  // at the top level.
  bool VisitEnter(const tinyxml2::XMLElement& element,
                  const tinyxml2::XMLAttribute* attribute) override {
    const tinyxml2::XMLElement* parent =
        element.Parent() ? element.Parent()->ToElement() : nullptr;
    OpenElement(element.Name(), CompactMode(parent ? *parent : element));
    for (; attribute; attribute = attribute->Next()) {
      Putc(' ');
      Write(attribute->Name());
      Write("=\"");
      WriteAttributeValue(attribute->Value());
      Putc('"');
    }
    return true;
  }

 private:
  // For example, "a<TAB>b" is written as "a&#x9;b", which a reader turns back into a tab, whereas
  // a raw tab would come back as a space.
  void WriteAttributeValue(std::string_view value) {
    for (char c : value) {
      switch (c) {
        case '&': Write("&amp;"); break;
        case '<': Write("&lt;"); break;
        case '>': Write("&gt;"); break;
        case '"': Write("&quot;"); break;
        case '\'': Write("&apos;"); break;
        case '\r': Write("&#xD;"); break;
        case '\n': Write("&#xA;"); break;
        case '\t': Write("&#x9;"); break;
        default: Putc(c); break;
      }
    }
  }
};

// An ASCII-only comparison, used to match the product key's subkey whatever the case of its
// letters; non-ASCII bytes must match exactly.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// False when the attribute is missing; otherwise an exact, case-sensitive comparison.
bool AttributeIs(const tinyxml2::XMLElement* element, const char* name,
                 std::string_view expected) {
  const char* value = element->Attribute(name);
  return value && expected == value;
}

// Appends to |parent| a copy of |source|'s name and attributes.
tinyxml2::XMLElement* AppendShallowCopy(tinyxml2::XMLElement* parent,
                                        const tinyxml2::XMLElement* source) {
  // ShallowClone copies the name and attributes without the children, and makes the node in the
  // parent's document so it can be inserted there. Callers copy each level they want themselves.
  tinyxml2::XMLNode* copy = source->ShallowClone(parent->GetDocument());
  parent->InsertEndChild(copy);
  return copy->ToElement();
}

}  // namespace

// static
UninstallXMLBuilder* UninstallXMLBuilder::GetInstance() {
  return base::Singleton<UninstallXMLBuilder>::get();
}

UninstallXMLBuilder::UninstallXMLBuilder() = default;

// Catches the runs whose flow never reached the report task.
UninstallXMLBuilder::~UninstallXMLBuilder() { Save(); }

// A second call with the same path, or with an empty one, answers true without touching the
// document. Another path, or any call after the save, is refused.
bool UninstallXMLBuilder::OpenRecord(const std::wstring& record_path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (saved_) {
    DCHECK(false);
    return false;
  }
  if (opened_) {
    // The same record only when spelled the same, but for the drive
    // letter's case.
    if (!record_path.empty() &&
        !base::PathsEqualExceptDriveLetterCase(record_path, record_path_)) {
      DCHECK(false);
      return false;
    }
    return true;
  }
  // Set before the checks, so an empty or NUL-containing first path still counts as opened. Later
  // calls then find opened_ with no document, and TakesAdditions refuses them.
  opened_ = true;
  if (record_path.empty() || !TakesPath(record_path)) return false;

  record_path_ = record_path;
  document_ = std::make_unique<tinyxml2::XMLDocument>();
  uninstall_root_ = document_->NewElement(kUninstallElement);
  DCHECK(uninstall_root_ != NULL);
  document_->InsertEndChild(uninstall_root_);
  tinyxml2::XMLElement* version = document_->NewElement(kVersionElement);
  version->SetAttribute(kVersionAttribute, kFormatVersion);
  uninstall_root_->InsertEndChild(version);
  file_root_ = document_->NewElement(kFilesElement);
  DCHECK(file_root_ != NULL);
  uninstall_root_->InsertEndChild(file_root_);
  return true;
}

// Rows go into the Files section OpenRecord created, after every earlier row, so the record lists
// files and folders in call order.
void UninstallXMLBuilder::AddFile(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions() || !TakesPath(path)) return;
  tinyxml2::XMLElement* file_node = document_->NewElement(kFileElement);
  DCHECK(file_node != NULL);
  file_node->SetAttribute(kPathAttribute, base::WideToUTF8(path).c_str());
  file_root_->InsertEndChild(file_node);
}

// Writes the size as decimal text and the hash as given. The reader accepts the pair only if the
// hash is 64 lower-case hex digits.
void UninstallXMLBuilder::AddFile(const std::wstring& path, uint64_t size,
                                  const std::string& sha256) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions()) return;
  tinyxml2::XMLElement* file_node = document_->NewElement(kFileElement);
  file_node->SetAttribute(kPathAttribute, base::WideToUTF8(path).c_str());
  file_node->SetAttribute(kSizeAttribute, std::to_string(size).c_str());
  file_node->SetAttribute(kSha256Attribute, sha256.c_str());
  file_root_->InsertEndChild(file_node);
}

void UninstallXMLBuilder::AddDirectory(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions() || !TakesPath(path)) return;
  tinyxml2::XMLElement* dir_node = document_->NewElement(kDirElement);
  DCHECK(dir_node != NULL);
  dir_node->SetAttribute(kPathAttribute, base::WideToUTF8(path).c_str());
  file_root_->InsertEndChild(dir_node);
}

void UninstallXMLBuilder::AddRegistrySection(
    const tinyxml2::XMLElement* registry_root) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions() || !registry_root) return;
  // Section reuses an existing Registry element, so repeated calls merge their keys into one
  // section.
  tinyxml2::XMLElement* registry = Section(kRegistryElement);
  // The registry document is two levels deep: keys and their values.
  for (const tinyxml2::XMLElement* key = registry_root->FirstChildElement();
       key; key = key->NextSiblingElement()) {
    tinyxml2::XMLElement* key_copy = AppendShallowCopy(registry, key);
    for (const tinyxml2::XMLElement* value = key->FirstChildElement(); value;
         value = value->NextSiblingElement()) {
      AppendShallowCopy(key_copy, value);
    }
  }
}

// Looks for the first HKLM key whose subkey equals the product key ignoring ASCII case, so the
// value joins a key copied from the registry document when one matches. Otherwise a new key is
// appended at the end of the Registry section. Each call adds a new Value, even for a name already
// present.
void UninstallXMLBuilder::AddProductDwordValue(const std::wstring& name,
                                               const std::wstring& data) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions()) return;
  const std::string product_subkey = base::WideToUTF8(setup::kProductKey);
  tinyxml2::XMLElement* registry = Section(kRegistryElement);
  tinyxml2::XMLElement* product_key = registry->FirstChildElement(kKeyElement);
  while (product_key &&
         !(AttributeIs(product_key, kRootKeyAttribute, kProductRootKey) &&
           product_key->Attribute(kSubkeyAttribute) &&
           EqualsIgnoringAsciiCase(product_key->Attribute(kSubkeyAttribute),
                                   product_subkey))) {
    product_key = product_key->NextSiblingElement(kKeyElement);
  }
  if (!product_key) {
    product_key = document_->NewElement(kKeyElement);
    product_key->SetAttribute(kRootKeyAttribute, kProductRootKey);
    product_key->SetAttribute(kSubkeyAttribute, product_subkey.c_str());
    registry->InsertEndChild(product_key);
  }
  tinyxml2::XMLElement* value = document_->NewElement(kValueElement);
  value->SetAttribute(kNameAttribute, base::WideToUTF8(name).c_str());
  value->SetAttribute(kTypeAttribute, kDwordType);
  value->SetAttribute(kDataAttribute, base::WideToUTF8(data).c_str());
  product_key->InsertEndChild(value);
}

void UninstallXMLBuilder::AddRegsvrSection(
    const tinyxml2::XMLElement* regsvr_root) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions() || !regsvr_root) return;
  // Unlike the registry, each call opens its own Regsvr section; the reader joins them in document
  // order.
  tinyxml2::XMLElement* section = document_->NewElement(kRegsvrElement);
  uninstall_root_->InsertEndChild(section);
  for (const tinyxml2::XMLElement* module = regsvr_root->FirstChildElement();
       module; module = module->NextSiblingElement()) {
    AppendShallowCopy(section, module);
  }
}

void UninstallXMLBuilder::AddCreatedDirectory(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions() || !TakesPath(path)) return;
  tinyxml2::XMLElement* dir_node = document_->NewElement(kDirElement);
  dir_node->SetAttribute(kPathAttribute, base::WideToUTF8(path).c_str());
  // The first created row makes the Created section after every section present by then; sections
  // made later follow it.
  Section(kCreatedElement)->InsertEndChild(dir_node);
}

void UninstallXMLBuilder::AddCreatedKey(RegistryRoot root,
                                        const std::wstring& subkey) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!TakesAdditions()) return;
  tinyxml2::XMLElement* key_node = document_->NewElement(kKeyElement);
  // The root is written as its entry in kShortRootKeyNames, indexed by the enum's value; the
  // reader maps it back through FindRegistryRoot.
  key_node->SetAttribute(kRootKeyAttribute,
                         kShortRootKeyNames[static_cast<int>(root)]);
  key_node->SetAttribute(kSubkeyAttribute, base::WideToUTF8(subkey).c_str());
  Section(kCreatedElement)->InsertEndChild(key_node);
}

bool UninstallXMLBuilder::IsRecording() {
  std::lock_guard<std::mutex> hold(lock_);
  return opened_ && !saved_ && document_;
}

void UninstallXMLBuilder::Save() {
  std::lock_guard<std::mutex> hold(lock_);
  SaveLocked();
}

// While held, Save and the destructor write nothing. Release only clears the flag, so a save
// skipped meanwhile needs a new Save call.
void UninstallXMLBuilder::Hold() {
  std::lock_guard<std::mutex> hold(lock_);
  held_ = true;
}

void UninstallXMLBuilder::Release() {
  std::lock_guard<std::mutex> hold(lock_);
  held_ = false;
}

// Marking the record saved makes every later Save, the destructor's included, return without
// writing.
void UninstallXMLBuilder::Discard() {
  std::lock_guard<std::mutex> hold(lock_);
  held_ = false;
  saved_ = true;
  document_.reset();
}

// Every Add method refuses rows before OpenRecord, after Save or Discard, and when the first path
// left no document.
bool UninstallXMLBuilder::TakesAdditions() const {
  // An empty first path leaves the builder opened without a document.
  if (saved_ || !opened_ || !document_) {
    DCHECK(false);
    return false;
  }
  return true;
}

bool UninstallXMLBuilder::TakesPath(const std::wstring& path) {
  // XML cannot hold the NUL: the text would be cut there, naming another
  // place (often a parent folder) for the removal to delete.
  if (!base::ContainsNul(path)) return true;
  // Logs the path only up to its first NUL.
  LOG(ERROR) << "uninstall record: path \""
             << base::WideToUTF8(path.substr(0, path.find(L'\0')))
             << "\" followed by a NUL is not recorded";
  return false;
}

// Returns the first child with that name, creating it at the end of the root if there is none;
// used for the sections shared across calls.
tinyxml2::XMLElement* UninstallXMLBuilder::Section(const char* name) {
  tinyxml2::XMLElement* section = uninstall_root_->FirstChildElement(name);
  if (!section) {
    section = document_->NewElement(name);
    uninstall_root_->InsertEndChild(section);
  }
  return section;
}

void UninstallXMLBuilder::SaveLocked() {
  // saved_ is set before the write, so a file that fails to open still ends recording and is never
  // tried again.
  if (!opened_ || saved_ || held_) return;
  saved_ = true;
  if (!document_) return;
  FILE* file = base::OpenFile(record_path_, "wb");
  if (!file) return;
  RecordPrinter printer(file);
  document_->Print(&printer);
  fclose(file);
  // The backup reads the written file back from disk, so it runs only after the main write has
  // succeeded.
  WriteBackupCopy();
}

// The copy goes to the setup temp folder, then Uninstall, then the setup version, under the
// record's own file name. Either path longer than 259 characters skips the copy, and a failed read
// or folder creation quietly ends it.
void UninstallXMLBuilder::WriteBackupCopy() const {
  std::wstring temp_path;
  setup::SetupContext::GetWString(setup::kSetupTempPathKey, &temp_path);
  // Without the setup temp folder the copy would land in the working folder.
  if (temp_path.empty()) return;
  const std::wstring backup_folder = base::JoinPath(
      base::JoinPath(temp_path, kBackupFolder), setup::kSetupVersion);
  const std::wstring backup_path =
      base::JoinPath(backup_folder, base::BaseName(record_path_));
  if (record_path_.size() > kMaxCopyPathLength ||
      backup_path.size() > kMaxCopyPathLength) {
    return;
  }
  std::string contents;
  if (!base::ReadFileToString(record_path_, &contents)) return;
  if (!base::CreateDirectoryAndParents(backup_folder)) return;
  base::WriteStringToFile(backup_path, contents);
}

}  // namespace install
