#ifndef ROLLBACK_JOURNAL_RECORD_H_
#define ROLLBACK_JOURNAL_RECORD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "registry_document/registry_root_keys.h"

namespace rollback {

// One line of a rollback journal: a change a setup run is about to make,
// written (and flushed) before it is made, with what undoing it needs.
// Portable: the text form, its parser and the undo plan are tested
// natively; the Windows side writes and plays them (journal_win.h).
//
// A journal is UTF-8 text, one record per line ending in '\n'. Fields are
// separated by a TAB; '%', TAB, CR and LF inside a field are written as
// %25, %09, %0D and %0A. The last field of every line is the CRC-32 of the
// rest of the line (up to and without the TAB before it) in eight lower-case
// hex digits, so that a line cut short by a killed process is told from a
// damaged one.
enum class RecordKind {
  // First line: format version, the writer's account (SID text), the run's
  // id and the installation folders of the run (new, previous or empty).
  kHeader,
  // |path| (file or folder) is moved to |aside|, in the same folder, in
  // place of being deleted or overwritten. Undo: move it back.
  kMove,
  // A file is created at |path|, where nothing is now. Undo: delete it.
  kCreate,
  // A folder is created at |path|, where nothing is now. Undo: remove it
  // when it is empty.
  kMakeDir,
  // The empty folder |path| is removed. Undo: create it again.
  kRemoveDir,
  // A registry value is set or deleted; |value| is its state before.
  // Undo: write that state back (delete it when it was absent).
  kValue,
  // A registry key is created where none is. Undo: delete it while it
  // holds nothing.
  kNewKey,
  // An empty registry key is deleted. Undo: create it.
  kDeleteKey,
  // A module is unregistered; |argument| registers it again (an EXE's
  // install argument; unused for a DLL). Undo: register it.
  kUnregister,
  // A module is registered; |argument| unregisters it (an EXE's uninstall
  // argument; unused for a DLL). Undo: unregister it.
  kRegister,
  // A data file the user changed is left as it is (its new copy goes
  // beside it). Nothing to undo; read by the extraction of the same run.
  kKeep,
  // The run completed: what was moved aside goes for good. A journal that
  // ends in this record is finished, never played back.
  kCommit,
};

enum class ModuleType { kDll, kExe };

// A registry value's state: absent, or its type and raw data.
struct ValueState {
  bool present = false;
  uint32_t type = 0;
  std::string data;
};

struct JournalRecord {
  RecordKind kind = RecordKind::kCreate;

  // kHeader.
  int version = 0;
  std::string user_sid;
  std::string run_id;
  std::wstring install_path;
  std::wstring previous_path;

  // Files and folders: kMove, kCreate, kMakeDir, kRemoveDir, kKeep.
  std::wstring path;
  std::wstring aside;  // kMove

  // Registry: kValue (with |value_name|, |value|), kNewKey, kDeleteKey.
  install::RegistryRoot root = install::RegistryRoot::kLocalMachine;
  std::wstring subkey;
  std::wstring value_name;  // empty: the key's default value
  ValueState value;

  // Modules: kRegister, kUnregister.
  ModuleType module_type = ModuleType::kDll;
  std::wstring module_path;
  std::wstring argument;
};

// The one format this build writes and plays.
inline constexpr int kJournalVersion = 1;

// A record of a file or folder: |kind| with |path| (and the |aside| of a
// move).
JournalRecord PathRecord(RecordKind kind, std::wstring path, std::wstring aside = {});

// The journal line of |record|, with its checksum and the final '\n'.
std::string EncodeRecord(const JournalRecord& record);

// The record of one line (without its '\n'); nullopt when the checksum,
// the kind or a field does not read.
std::optional<JournalRecord> DecodeRecord(std::string_view line);

// CRC-32 (the polynomial of zip and PNG) of |bytes|.
uint32_t Crc32(std::string_view bytes);

}  // namespace rollback

#endif  // ROLLBACK_JOURNAL_RECORD_H_
