#include "rollback/journal_player_win.h"

#include <windows.h>

#include <algorithm>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/process_launcher_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/registry_state_win.h"
#include "rollback/undo_plan.h"

namespace rollback {
namespace {

constexpr wchar_t kRegistrar[] = L"regsvr32.exe";
// How long one registration or unregistration may take.
constexpr DWORD kModuleTimeoutMs = 60 * 1000;

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

DWORD Attributes(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str());
}

bool Exists(const std::wstring& path) {
  return Attributes(path) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The names in |folder|, without "." and "..".
std::vector<std::wstring> Children(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return names;
}

// Work for the next restart, gathered while the journal is played and
// scheduled once it is done: the playback also puts the system's pending
// file operations back as the run found them, which would drop anything
// scheduled before that undo.
struct RestartMove {
  std::wstring from;
  std::wstring to;  // empty: delete |from|
};
using RestartWork = std::vector<RestartMove>;

void ScheduleAtRestart(const RestartWork& work) {
  for (const RestartMove& move : work) {
    const DWORD flags =
        MOVEFILE_DELAY_UNTIL_REBOOT | (move.to.empty() ? 0 : MOVEFILE_REPLACE_EXISTING);
    if (!::MoveFileExW(move.from.c_str(), move.to.empty() ? nullptr : move.to.c_str(), flags))
      LOG(ERROR) << (move.to.empty() ? "delete " : "move ") << Utf8(move.from)
                 << " at the restart failed, ErrorID = " << ::GetLastError();
  }
}

// What is left of a folder that could not be deleted now goes at the
// restart, its files before the folders that hold them.
void DeleteTreeAtRestart(const std::wstring& path, RestartWork* later) {
  if (IsFolder(path)) {
    for (const std::wstring& name : Children(path))
      DeleteTreeAtRestart(base::JoinPath(path, name), later);
  }
  later->push_back({path, {}});
}

// Puts |aside| back at |path|. A file the run placed there is replaced; a
// folder the run made there takes the aside's contents back one by one.
bool MoveBack(const std::wstring& aside, const std::wstring& path, RestartWork* later) {
  if (!Exists(path)) {
    if (::MoveFileExW(aside.c_str(), path.c_str(), 0)) return true;
    LOG(ERROR) << "move " << Utf8(aside) << " back failed, ErrorID = " << ::GetLastError();
    return false;
  }
  if (IsFolder(aside) && IsFolder(path)) {
    bool all = true;
    for (const std::wstring& name : Children(aside))
      all &= MoveBack(base::JoinPath(aside, name), base::JoinPath(path, name), later);
    if (all) ::RemoveDirectoryW(aside.c_str());
    return all;
  }
  if (IsFolder(aside) || IsFolder(path)) {
    LOG(ERROR) << "cannot move " << Utf8(aside) << " back: a "
               << (IsFolder(path) ? "folder" : "file") << " is in its place";
    return false;
  }
  if (::MoveFileExW(aside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
  LOG(WARNING) << Utf8(path) << " is in use (ErrorID = " << ::GetLastError()
               << "): it goes back at the next restart";
  later->push_back({aside, path});
  return true;
}


void UndoCreate(const JournalRecord& record, RestartWork* later) {
  if (!Exists(record.path)) return;
  if (IsFolder(record.path)) {
    LOG(WARNING) << Utf8(record.path) << " is a folder now: left in place";
    return;
  }
  if (::DeleteFileW(record.path.c_str())) return;
  LOG(WARNING) << "delete " << Utf8(record.path) << " failed, ErrorID = "
               << ::GetLastError() << ": it goes at the next restart";
  later->push_back({record.path, {}});
}

void UndoMakeDir(const JournalRecord& record, RestartWork* later) {
  if (!IsFolder(record.path)) return;
  if (::RemoveDirectoryW(record.path.c_str())) return;
  const DWORD error = ::GetLastError();
  // Still holding a file in use that goes at the restart (the uninstaller
  // that plays the journal back, say): the folder follows it then. A
  // folder that holds anything else stays.
  const bool emptied_at_restart =
      std::any_of(later->begin(), later->end(), [&](const RestartMove& move) {
        return move.to.empty() && base::IsPathInside(move.from, record.path);
      });
  if (!emptied_at_restart) {
    LOG(WARNING) << "folder " << Utf8(record.path)
                 << " not removed (not empty?), ErrorID = " << error;
    return;
  }
  LOG(WARNING) << "folder " << Utf8(record.path) << " not removed now, ErrorID = " << error
               << ": it goes at the next restart after what it holds";
  later->push_back({record.path, {}});
}

void UndoRemoveDir(const JournalRecord& record) {
  if (IsFolder(record.path)) return;
  if (!::CreateDirectoryW(record.path.c_str(), nullptr))
    LOG(ERROR) << "create " << Utf8(record.path) << " failed, ErrorID = " << ::GetLastError();
}

std::wstring Registrar() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return base::JoinPath(system, kRegistrar);
}

// Registers (|undo_registration| false) or unregisters the module of
// |record| and waits for it.
void RunModule(const JournalRecord& record, bool unregister) {
  if (!Exists(record.module_path)) {
    LOG(WARNING) << "module " << Utf8(record.module_path) << " is not there: skipped";
    return;
  }
  std::wstring program = record.module_path;
  std::vector<std::wstring> arguments = {record.argument};
  if (record.module_type == ModuleType::kDll) {
    program = Registrar();
    arguments = unregister ? std::vector<std::wstring>{L"/s", L"/u", record.module_path}
                           : std::vector<std::wstring>{L"/s", record.module_path};
  }
  base::ScopedHandle process;
  base::LaunchOptions options;
  options.process = &process;
  if (const DWORD error = base::LaunchProcess(program, arguments, options)) {
    LOG(ERROR) << "start of " << Utf8(program) << " failed, ErrorID = " << error;
    return;
  }
  if (::WaitForSingleObject(process.Get(), kModuleTimeoutMs) != WAIT_OBJECT_0) {
    LOG(ERROR) << Utf8(record.module_path) << ": no answer within "
               << kModuleTimeoutMs / 1000 << " s, going on";
    return;
  }
  DWORD exit_code = 0;
  ::GetExitCodeProcess(process.Get(), &exit_code);
  if (exit_code != 0)
    LOG(ERROR) << Utf8(record.module_path) << ": exit code " << exit_code;
}

// A move is written ahead of the rename; one the run never made (or a
// playback already undid) has nothing to undo and is not named as undone.
bool MoveWasMade(const JournalRecord& record) {
  if (Exists(record.aside)) return true;
  if (!Exists(record.path))
    LOG(WARNING) << "neither " << Utf8(record.path) << " nor its aside is there";
  return false;
}

void Undo(const JournalRecord& record, RestartWork* later) {
  if (record.kind == RecordKind::kMove && !MoveWasMade(record)) return;
  LOG(INFO) << "undo: " << DescribeUndo(record);
  switch (record.kind) {
    case RecordKind::kMove:
      MoveBack(record.aside, record.path, later);
      break;
    case RecordKind::kCreate:
      UndoCreate(record, later);
      break;
    case RecordKind::kMakeDir:
      UndoMakeDir(record, later);
      break;
    case RecordKind::kRemoveDir:
      UndoRemoveDir(record);
      break;
    case RecordKind::kValue:
      RestoreValueState(record.root, record.subkey, record.value_name, record.value);
      break;
    case RecordKind::kNewKey:
      DeleteKeyIfEmpty(record.root, record.subkey);
      break;
    case RecordKind::kDeleteKey:
      CreateKey(record.root, record.subkey);
      break;
    case RecordKind::kUnregister:
      RunModule(record, /*unregister=*/false);
      break;
    case RecordKind::kRegister:
      RunModule(record, /*unregister=*/true);
      break;
    case RecordKind::kKeep:
    case RecordKind::kHeader:
    case RecordKind::kCommit:
      break;
  }
}

}  // namespace

void PlayBack(const ParsedJournal& journal) {
  const std::vector<JournalRecord> order = UndoOrder(journal);
  LOG(INFO) << "rolling back run " << journal.header.run_id << ": "
            << order.size() << " change(s)";
  RestartWork later;
  for (const JournalRecord& record : order) Undo(record, &later);
  ScheduleAtRestart(later);
  LOG(INFO) << "run " << journal.header.run_id << " rolled back";
}

void DeleteAsides(const std::vector<std::wstring>& asides) {
  RestartWork later;
  for (const std::wstring& aside : asides) {
    if (!Exists(aside)) continue;
    if (IsFolder(aside)) {
      if (!base::DeletePathRecursively(aside)) {
        LOG(WARNING) << "folder " << Utf8(aside)
                     << " not deleted now: what is left goes at the next restart";
        DeleteTreeAtRestart(aside, &later);
      }
      continue;
    }
    if (::DeleteFileW(aside.c_str())) continue;
    LOG(WARNING) << "delete " << Utf8(aside) << " failed, ErrorID = " << ::GetLastError()
                 << ": it goes at the next restart";
    later.push_back({aside, {}});
  }
  ScheduleAtRestart(later);
}

}  // namespace rollback
