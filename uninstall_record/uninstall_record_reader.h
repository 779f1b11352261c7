#ifndef UNINSTALL_RECORD_UNINSTALL_RECORD_READER_H_
#define UNINSTALL_RECORD_UNINSTALL_RECORD_READER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "registry_document/registry_root_keys.h"

namespace install {

// One unregistration the record asks for. |path| is as written (its
// placeholders unexpanded, see ExpandRecordModulePath).
struct RecordModule {
  enum class Type { kExe, kDll };
  Type type = Type::kDll;
  std::wstring path;
  std::wstring uninstall_arg;  // kExe only
  std::wstring install_arg;    // kExe only; empty when the row has none
};

// What a "File" row says of the file as it was installed, when it says it
// (size and SHA-256, see uninstall_record_format.h).
struct RecordFileDigest {
  std::wstring path;
  uint64_t size = 0;
  std::string sha256;
};

// One registry key of the record with the names of its values, "@" already
// turned into the empty name of the default value.
struct RecordKey {
  RegistryRoot root = RegistryRoot::kLocalMachine;
  std::wstring subkey;
  std::vector<std::wstring> value_names;
};

// What an uninstall record lists, rows in record order. Rows the reader
// could not use (a missing attribute, a module type other than "EXE" or
// "DLL", a root key in neither name list) are logged and left out.
struct UninstallRecord {
  std::string version;  // "versionnum" as written
  std::vector<RecordModule> modules;  // every "Regsvr" section in order
  std::vector<RecordKey> keys;        // every "Registry" section in order
  std::vector<std::wstring> files;    // "File" paths
  std::vector<std::wstring> dirs;     // "Dir" paths
  // The "File" rows that carry a size and a SHA-256 (both well formed).
  std::vector<RecordFileDigest> digests;
  // The "Created" section (empty in records of earlier builds): folders
  // above the installation folder and registry keys above the registry
  // document's keys that the setup created; removed only when empty.
  std::vector<std::wstring> created_dirs;
  std::vector<RecordKey> created_keys;  // no value names
};

enum class RecordReadResult {
  kOk,
  kParseError,  // logged "ErrorID = " and the parser's error number
  kNoRoot,      // logged "uninstall_root == NULL"
  kNoVersion,   // logged "version_num_value == NULL"
};

// Reads the record file at |path| into |*record|. Only kOk fills it. A
// version other than "1.0" is read anyway: not two numbers logs "version num
// invalid", any other two numbers log "version num = " and the text at
// information level.
RecordReadResult ReadUninstallRecord(const std::wstring& path,
                                     UninstallRecord* record);

// The same over the record's text.
RecordReadResult ParseUninstallRecord(std::string_view xml,
                                      UninstallRecord* record);

// A module path with every "$intallpath$" replaced by |install_path|, then
// every "$common$" by |common_files| (either a folder without trailing
// separator). Other placeholders stay as written.
std::wstring ExpandRecordModulePath(std::wstring_view path,
                                    std::wstring_view install_path,
                                    std::wstring_view common_files);

}  // namespace install

#endif  // UNINSTALL_RECORD_UNINSTALL_RECORD_READER_H_
