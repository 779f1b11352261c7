#ifndef REMOVAL_REMOVAL_POLICY_H_
#define REMOVAL_REMOVAL_POLICY_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "7z/file_xml_parser.h"
#include "registry_document/registry_root_keys.h"

namespace tinyxml2 {
class XMLElement;
}

namespace install {

// What the removal of an earlier version may touch. The uninstall record it
// removes from lies in a folder an ordinary user may be able to write and
// the setup runs as an administrator, so every row of the record is checked
// against the places this product installs to before anything happens.
// Portable and lexical: the reparse-point check at the time of the delete is
// the Windows side's (record_removal_win.h).

// The verdict on one path or key: allowed, with the allowed folder or key it
// lies in, or refused with the reason for the log.
struct ScopeVerdict {
  bool allowed = false;
  std::wstring boundary;  // the allowed folder or key containing it
  std::string reason;     // why it is refused
};

// |path| made comparable: '/' turned into '\', repeated separators and
// trailing ones removed. Empty when it is not an absolute path of the form
// "X:\..." or holds a component Windows would read differently from what it
// says: "." or "..", or one that ends in a dot or a blank (which Windows
// strips, so ".. " names the parent), or one with a wildcard or ':'; and
// when it holds a NUL, where Windows would stop reading it.
std::wstring NormalizeAbsolutePath(std::wstring_view path);

// Folders whose contents may go, and single files that may go. Comparison
// ignores case as the file system does and is by whole components
// ("C:\Vela" does not contain "C:\Vela2"). A folder itself counts as
// inside (an empty installation folder may be removed). A drive root is
// never allowed as a folder.
class PathScope {
 public:
  // A folder or file that does not normalise is not added (and logged).
  void AllowFolder(std::wstring_view folder);
  void AllowFile(std::wstring_view file);
  // Nothing at or below |folder| is allowed, whatever else allows it.
  void Exclude(std::wstring_view folder);

  ScopeVerdict Check(std::wstring_view path) const;

  const std::vector<std::wstring>& folders() const { return folders_; }
  const std::vector<std::wstring>& files() const { return files_; }

 private:
  std::vector<std::wstring> folders_;  // normalised
  std::vector<std::wstring> files_;    // normalised
  std::vector<std::wstring> excluded_;  // normalised
};

// The folders the files document's placeholders stand for, for the
// installation that is being removed. Any of them may be empty (unknown):
// a mapping that needs it allows nothing.
struct DestinationFolders {
  std::wstring install_path;   // "$intallpath$": the previous installation
  std::wstring appdata;        // "$appdata$"
  std::wstring local_appdata;  // "$localappdata$"
  std::wstring common_files;   // "$common$"
  std::wstring temp_path;      // "$temppath$"
};

// The files and folders a removal may delete, from the files document (as
// parsed, placeholders unexpanded) and the archive item paths of the
// payload ("Files\Bin\Vela.exe", ...):
// - a mapping to "$intallpath$..." allows that folder of the installation,
//   unless the installation folder is a drive root (then nothing of it);
// - a mapping to "$appdata$", "$localappdata$" or "$common$" allows the
//   maker's folder below it ("...\Orvane"), or the named folder below it
//   when the mapping names one;
// - any other mapping (the system-folder kind, e.g. "$temppath$") allows
//   exactly the files the payload places there, nothing else;
// - the document's permanent paths are excluded from all of it.
PathScope FileRemovalScope(const _7z::FilesDocument& files_document,
                           const DestinationFolders& folders,
                           const std::vector<std::wstring>& payload_items);

// Where modules may be started from: the previous installation folder
// (not when it is a drive root) and the maker's folder below the common
// files folder.
PathScope ModuleLaunchScope(std::wstring_view install_path,
                            std::wstring_view common_files);

// The arguments an "EXE" row of a record may unregister its module with:
// the "uninstall_arg" of every "EXE" row of the product's own registration
// document (the "Regsvr" root of the regsvr document this executable
// carries), in document order, each once. A record lies in a folder an
// ordinary user may write; it names the module, never what it is told.
std::vector<std::wstring> UnregisterArguments(const tinyxml2::XMLElement* regsvr_root);
// The same for registering a module again (a rollback's undo of an
// unregistration): the "install_arg" of those rows.
std::vector<std::wstring> RegisterArguments(const tinyxml2::XMLElement* regsvr_root);

// Registry keys a removal may delete values and keys under: the keys a
// registry document names, with their subkeys. Subkeys compare by whole
// key names ignoring case; the root must be the same.
class RegistryScope {
 public:
  void AllowKey(RegistryRoot root, std::wstring_view subkey);

  // Allowed when |subkey| is one of the keys or below one; the boundary is
  // the highest allowed key containing it, above which pruning of empty
  // parents must stop.
  ScopeVerdict Check(RegistryRoot root, std::wstring_view subkey) const;

  // Whether |subkey| is one of the keys or lies above one (a parent the
  // product's keys are created in), same root, whole key names.
  bool IsAtOrAboveKey(RegistryRoot root, std::wstring_view subkey) const;

 private:
  struct Entry {
    RegistryRoot root;
    std::wstring subkey;  // normalised, as written
  };
  std::vector<Entry> keys_;
};

// The scope of a registry document's root ("Registry" with "Key" children);
// keys with a root in neither name list or without a subkey are left out.
RegistryScope RegistryRemovalScope(const tinyxml2::XMLElement* registry_root);

}  // namespace install

#endif  // REMOVAL_REMOVAL_POLICY_H_
