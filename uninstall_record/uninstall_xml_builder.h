#ifndef UNINSTALL_RECORD_UNINSTALL_XML_BUILDER_H_
#define UNINSTALL_RECORD_UNINSTALL_XML_BUILDER_H_

#include <memory>
#include <mutex>
#include <cstdint>
#include <string>

#include "registry_document/registry_root_keys.h"

namespace base {
template <class T>
class Singleton;
}

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace install {

// The record of everything this run installs (setup::kRecordFileName),
// built in memory by the extraction and the install tasks and saved once.
// One instance per process; every operation takes the same lock, so the File
// thread and the other task threads may call it at once.
//
// States: not opened -> opened -> saved. Additions are taken only while
// opened; a call in any other state is refused with a "Check failed: false. "
// assertion line and changes nothing. The instance is destroyed by the
// exit-time cleanup, which saves a record that nobody saved before.
class UninstallXMLBuilder {
 public:
  static UninstallXMLBuilder* GetInstance();

  // Fixes the record's file on the first call; later calls with the same
  // path (or an empty one) are accepted, a different path is refused.
  // Drive letters compare without case, the rest of the path exactly. A
  // first call with an empty path, or one holding a NUL, returns false and
  // leaves the builder opened without a record.
  bool OpenRecord(const std::wstring& record_path);
  // A path holding a NUL is refused (logged): written, it would be cut
  // short at the NUL and name another place.
  void AddFile(const std::wstring& path);
  // A file with its size and SHA-256 as installed (a data file the next
  // upgrade compares; uninstall_record_format.h).
  void AddFile(const std::wstring& path, uint64_t size, const std::string& sha256);
  void AddDirectory(const std::wstring& path);
  // Copies the "Key" children (and their "Value"s) of a registry document.
  void AddRegistrySection(const tinyxml2::XMLElement* registry_root);
  // A value written to the product's own key, type "DWord".
  void AddProductDwordValue(const std::wstring& name, const std::wstring& data);
  // Appends a new "Regsvr" section with copies of the document's modules.
  void AddRegsvrSection(const tinyxml2::XMLElement* regsvr_root);
  // While held, Save() writes nothing: a run that may still be rolled back
  // leaves no record (rollback/journal_win.h). Release() lets the next
  // Save() write; Discard() drops the record for good (the run was undone,
  // and the record of its previous version is back in its place).
  void Hold();
  void Release();
  void Discard();
  // What the run created besides what it installs (the "Created" section):
  // a folder above the installation folder, or a registry key above the
  // registry document's keys. The uninstaller removes them when empty. A
  // folder holding a NUL is refused as in AddDirectory.
  void AddCreatedDirectory(const std::wstring& path);
  void AddCreatedKey(RegistryRoot root, const std::wstring& subkey);
  // True while additions are taken: opened with a record file, not saved.
  bool IsRecording();
  // Writes the record and its backup below the setup temp folder
  // ("SetupTempPath"\Uninstall\<setup version>\<record name>), once. A
  // record or backup that cannot be written is skipped without a word: the
  // run's outcome never depends on it.
  void Save();

 private:
  friend class base::Singleton<UninstallXMLBuilder>;
  UninstallXMLBuilder();
  ~UninstallXMLBuilder();

  // Lock held. True when an addition may go in; logs the refusal otherwise.
  bool TakesAdditions() const;
  // False, logged, for a path holding a NUL, which the record could only
  // keep cut short.
  static bool TakesPath(const std::wstring& path);
  // Lock held. The named section of the root, created on first use.
  tinyxml2::XMLElement* Section(const char* name);
  void SaveLocked();
  void WriteBackupCopy() const;

  std::mutex lock_;
  std::wstring record_path_;
  bool opened_ = false;
  bool saved_ = false;
  bool held_ = false;
  std::unique_ptr<tinyxml2::XMLDocument> document_;
  tinyxml2::XMLElement* uninstall_root_ = nullptr;
  tinyxml2::XMLElement* file_root_ = nullptr;
};

}  // namespace install

#endif  // UNINSTALL_RECORD_UNINSTALL_XML_BUILDER_H_
