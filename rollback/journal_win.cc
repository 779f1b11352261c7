/*
 * Keeps the Windows side of one setup run's rollback journal. Before each file, folder, registry
 * or module change, its records are appended to a per-run journal file, and all of this is
 * serialized by one mutex. Deletions become renames to an aside name, and only Commit deletes the
 * asides, after kCommit is on disk; RollBack instead reads the file back and plays it. Begin must
 * come first, and a failed write sets active_ false for the rest of the run, after which removals
 * delete at once. EndLocked closes and deletes the journal and resets the per-run sets.
 */
#include "rollback/journal_win.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/singleton.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_player_win.h"
#include "rollback/registry_state_win.h"
#include "rollback/run_once_win.h"
#include "rollback/undo_plan.h"

namespace rollback {
namespace {

// Journal files are named after the run id plus this extension, inside the start folder.
constexpr wchar_t kJournalExtension[] = L".journal";
constexpr wchar_t kSessionManagerKey[] =
    L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
// The restart-time file operations value; WillChangeRestartOperations journals its state before it
// is changed.
constexpr wchar_t kPendingOperationsValue[] = L"PendingFileRenameOperations";

std::string Utf8(std::wstring_view text) { return base::WideToUTF8(text); }

// Any failure to read the attributes, access denied included, counts as absent.
bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Deletes |path| as the step would have without a journal.
bool DeleteNow(const std::wstring& path) {
  // A missing path counts as deleted, and a folder goes with everything inside it.
  if (!Exists(path)) return true;
  if (IsFolder(path)) return base::DeletePathRecursively(path);
  if (::DeleteFileW(path.c_str())) return true;
  LOG(WARNING) << "delete " << Utf8(path) << " failed, ErrorID = " << ::GetLastError();
  return false;
}

// Adds the files below |folder| to |files|, entering its subfolders but
// never a link (a link is listed as it is).
void FilesBelow(const std::wstring& folder, std::vector<std::wstring>* files) {
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> subfolders;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = base::JoinPath(folder, name);
    // A folder that is a reparse point is listed as a file, so the walk never follows a junction
    // into its target.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      subfolders.push_back(path);
    } else {
      files->push_back(path);
    }
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  // Subfolders are walked only after this find handle is closed, so at most one handle is open at
  // a time.
  for (const std::wstring& subfolder : subfolders) FilesBelow(subfolder, files);
}

// The parent folders of |path| that do not exist, outermost first.
std::vector<std::wstring> MissingParents(const std::wstring& path) {
  std::vector<std::wstring> missing;
  for (std::wstring folder = base::DirName(path);
       !folder.empty() && folder.size() > 3 && !Exists(folder);
       folder = base::DirName(folder)) {
    missing.insert(missing.begin(), folder);
  }
  return missing;
}

std::wstring ValueKey(install::RegistryRoot root, const std::wstring& subkey,
                      const std::wstring& name) {
  // A case-folded identity for the seen-value and seen-key sets: the root's number, the subkey,
  // then a doubled backslash and the name. An empty name, the default value, therefore still gives
  // a distinct entry.
  return base::FoldPathCase(std::to_wstring(static_cast<int>(root)) + L"\\" +
                            subkey + L"\\\\" + name);
}

}  // namespace

Journal::Journal() = default;

Journal::~Journal() = default;

// static
Journal* Journal::ForThisRun() { return base::Singleton<Journal>::get(); }

// static
std::string Journal::NewRunId() {
  // Mixes the low half of the system time with the process id shifted up, and prints the result as
  // eight hex digits. The id names both the journal file and the aside names.
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  const uint32_t id = now.dwLowDateTime ^ (::GetCurrentProcessId() << 20);
  char text[9];
  snprintf(text, sizeof(text), "%08x", static_cast<unsigned>(id));
  return text;
}

// A Begin while already active returns true and changes nothing. CREATE_NEW refuses an existing
// file, so a reused run id never overwrites another run's journal.
bool Journal::Begin(Start start) {
  std::lock_guard<std::mutex> hold(lock_);
  if (active_) return true;
  start_ = std::move(start);
  file_path_ = base::JoinPath(
      start_.folder, base::UTF8ToWide(start_.run_id) + kJournalExtension);
  file_.Set(::CreateFileW(file_path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_.IsValid()) {
    LOG(ERROR) << "rollback journal " << Utf8(file_path_)
               << " not created, ErrorID = " << ::GetLastError()
               << ": this run cannot be undone";
    return false;
  }
  JournalRecord header;
  header.kind = RecordKind::kHeader;
  header.version = kJournalVersion;
  header.user_sid = start_.user_sid;
  header.run_id = start_.run_id;
  header.install_path = start_.install_path;
  header.previous_path = start_.previous_path;
  // Set before the header is appended, because AppendLocked is what clears it on failure.
  active_ = true;
  if (!AppendLocked({header})) return false;
  if (!start_.resume_program.empty()) {
    WaitForResumeEntryLocked();  // an earlier run's, whose journal write failed
    // The resume program is copied beside the journal in the background; Commit, RollBack and a
    // later Begin wait for it.
    resume_writer_.Start(start_.resume_program, ResumeProgramPath(file_path_),
                         start_.resume_program_check);
  }
  LOG(INFO) << "rollback journal started: " << Utf8(file_path_);
  // The test hook sees the header too, before any change record.
  BeforeChangeLocked(header);
  return true;
}

bool Journal::active() const {
  std::lock_guard<std::mutex> hold(lock_);
  return active_;
}

// Before a single removal, the other files of its folder may be journaled in one batch. The lock
// is released before RemoveAll takes it again, since std::mutex is not recursive.
bool Journal::Remove(const std::wstring& path) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (active_) WriteFolderMovesAheadLocked(path);
  }
  return RemoveAll({path}).front();
}

// Scans each folder once per run, tracked by folders_written_ahead_. Each file not already written
// ahead gets a kMove with a free aside, and all of them are flushed in one append. RemoveAll later
// finds the entry and renames without writing again. A file that is never removed leaves a move
// record that was never made, which a playback skips.
void Journal::WriteFolderMovesAheadLocked(const std::wstring& file) {
  const std::wstring folder = base::DirName(file);
  if (folder.empty() || !folders_written_ahead_.insert(base::FoldPathCase(folder)).second)
    return;
  std::vector<JournalRecord> records;
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(base::JoinPath(folder, L"*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring path = base::JoinPath(folder, found.cFileName);
    if (moves_written_ahead_.count(base::FoldPathCase(path))) continue;
    JournalRecord record = PathRecord(RecordKind::kMove, path);
    record.aside = FreeAsideLocked(path);
    // Quietly: one outside the places is deleted when its turn comes, as
    // RemoveAll logs then.
    std::string outside;
    if (RecordWithinPlaces(record, start_.places, &outside)) records.push_back(std::move(record));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  // One file alone gains nothing: RemoveAll writes its record as ever.
  if (records.size() < 2 || !AppendLocked(records)) return;
  // Remembered only after the append succeeded, so RemoveAll never relies on a record that is not
  // on disk.
  for (const JournalRecord& record : records)
    moves_written_ahead_[base::FoldPathCase(record.path)] = record.aside;
}

// Returns one flag per path, in input order, and a missing path counts as removed. While active,
// an existing path within the places becomes a move to a free aside. A written-ahead path reuses
// its record; the others are appended together with one flush before the first rename. Any other
// path is deleted at once. progress receives the path's index and the total after each move.
std::vector<bool> Journal::RemoveAll(
    const std::vector<std::wstring>& paths,
    const std::function<void(size_t, size_t)>& progress) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<bool> removed(paths.size(), false);
  std::vector<JournalRecord> moves;
  std::vector<JournalRecord> to_write;  // the moves not on the disk yet
  std::vector<size_t> move_index;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!Exists(paths[i])) {
      removed[i] = true;
      continue;
    }
    JournalRecord record = PathRecord(RecordKind::kMove, paths[i]);
    if (active_) {
      const auto ahead = moves_written_ahead_.find(base::FoldPathCase(paths[i]));
      if (ahead != moves_written_ahead_.end()) {
        // Its record is on the disk already (WriteFolderMovesAheadLocked).
        record.aside = ahead->second;
        moves_written_ahead_.erase(ahead);
        moves.push_back(std::move(record));
        move_index.push_back(i);
        continue;
      }
      record.aside = FreeAsideLocked(paths[i]);
      if (WithinPlacesLocked(record)) {
        to_write.push_back(record);
        moves.push_back(std::move(record));
        move_index.push_back(i);
        continue;
      }
    }
    removed[i] = DeleteNow(paths[i]);
  }
  if (!to_write.empty() && !AppendLocked(to_write)) {
    // Without a journal on the disk nothing may be moved that the next run
    // could not find: delete as before.
    for (size_t i : move_index) removed[i] = DeleteNow(paths[i]);
    // The written-ahead paths are in move_index too, so the loop above has already deleted them
    // and none is renamed.
    moves.clear();
  }
  for (size_t m = 0; m < moves.size(); ++m) {
    const JournalRecord& record = moves[m];
    BeforeChangeLocked(record);
    if (RenameLocked(record.path, record.aside)) {
      removed[move_index[m]] = true;
      // Remembered so that Commit deletes it.
      asides_.push_back(record.aside);
    } else {
      LOG(WARNING) << "move " << Utf8(record.path) << " aside failed, ErrorID = "
                   << ::GetLastError();
      // A folder with a file in use somewhere inside cannot be renamed on
      // Windows: what can move goes one by one.
      if (IsFolder(record.path)) removed[move_index[m]] = MoveContentsAsideLocked(record.path);
    }
    if (progress) progress(move_index[m], paths.size());
  }
  return removed;
}

bool Journal::RenameLocked(const std::wstring& path, const std::wstring& aside) {
  // A test hook replaces the rename entirely.
  if (rename_hook_) return rename_hook_(path, aside);
  // A rename only: MOVEFILE_COPY_ALLOWED is not given, so nothing is ever
  // copied to another volume.
  return ::MoveFileExW(path.c_str(), aside.c_str(), 0) != FALSE;
}

// Moves each file found below the folder to its own aside and leaves the folder tree itself in
// place. Returns true only when every file was within the places and renamed. A failed append
// returns false with nothing moved.
bool Journal::MoveContentsAsideLocked(const std::wstring& folder) {
  LOG(INFO) << "moving what " << Utf8(folder) << " holds aside one by one";
  std::vector<std::wstring> files;
  FilesBelow(folder, &files);
  bool all_moved = true;
  std::vector<JournalRecord> moves;
  for (const std::wstring& file : files) {
    JournalRecord record = PathRecord(RecordKind::kMove, file);
    record.aside = FreeAsideLocked(file);
    if (WithinPlacesLocked(record)) {
      moves.push_back(std::move(record));
    } else {
      all_moved = false;
    }
  }
  // One flush for the whole folder: every move is on the disk before the
  // first is made; a playback skips those never made.
  if (!moves.empty() && !AppendLocked(moves)) return false;
  for (const JournalRecord& record : moves) {
    BeforeChangeLocked(record);
    if (RenameLocked(record.path, record.aside)) {
      asides_.push_back(record.aside);
    } else {
      LOG(WARNING) << "move " << Utf8(record.path) << " aside failed, ErrorID = "
                   << ::GetLastError() << ": it stays";
      all_moved = false;
    }
  }
  return all_moved;
}

// Moves the existing file aside and copies it back to |path|. The run then works on the copy while
// the original bytes wait at the aside for a rollback. The copy refuses to overwrite. Missing
// paths and folders are ignored.
void Journal::KeepOriginal(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_ || !Exists(path) || IsFolder(path)) return;
  JournalRecord record = PathRecord(RecordKind::kMove, path);
  record.aside = FreeAsideLocked(path);
  if (!WithinPlacesLocked(record) || !AppendLocked({record})) return;
  BeforeChangeLocked(record);
  if (!::MoveFileExW(path.c_str(), record.aside.c_str(), 0)) {
    LOG(WARNING) << "keep " << Utf8(path) << " aside failed, ErrorID = "
                 << ::GetLastError();
    return;
  }
  asides_.push_back(record.aside);
  if (!::CopyFileW(record.aside.c_str(), path.c_str(), TRUE))
    LOG(WARNING) << "copy " << Utf8(path) << " back failed, ErrorID = " << ::GetLastError();
}

// Records kMakeDir for each folder to be made and for each missing parent, outermost first, then
// kCreate for each file. folders_seen keeps one record per case-folded folder within a call.
void Journal::WillCreate(const std::vector<std::wstring>& files,
                         const std::vector<std::wstring>& folders) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  std::vector<JournalRecord> records;
  std::set<std::wstring> folders_seen;
  const auto add_folder = [&](const std::wstring& folder) {
    if (!folders_seen.insert(base::FoldPathCase(folder)).second) return;
    JournalRecord record = PathRecord(RecordKind::kMakeDir, folder);
    if (WithinPlacesLocked(record)) records.push_back(std::move(record));
  };
  for (const std::wstring& folder : folders) {
    // Only what does not exist yet is recorded, since the undo deletes it and an existing item
    // must survive.
    if (Exists(folder)) continue;
    for (const std::wstring& parent : MissingParents(folder)) add_folder(parent);
    add_folder(folder);
  }
  for (const std::wstring& file : files) {
    if (Exists(file)) continue;
    // An extraction creates a folder's files one after another. Should the
    // folder go meanwhile, its removal is journaled and undone before the
    // records that made it, so it still ends as it began.
    std::wstring folder = base::DirName(file);
    // parents_recorded_for_ remembers the last file's folder across calls, so a series of files in
    // one folder checks its parents once.
    if (folder != parents_recorded_for_) {
      for (const std::wstring& parent : MissingParents(file)) add_folder(parent);
      parents_recorded_for_ = std::move(folder);
    }
    JournalRecord record = PathRecord(RecordKind::kCreate, file);
    if (WithinPlacesLocked(record)) records.push_back(std::move(record));
  }
  // Written without a flush: a kill keeps what the system has been handed;
  // only a power cut can lose it, and then new files stay behind, while
  // nothing of the previous version is ever lost.
  if (records.empty() || !AppendLocked(records, /*flush=*/false)) return;
  for (const JournalRecord& record : records) BeforeChangeLocked(record);
}

bool Journal::RemoveEmptyFolder(const std::wstring& path) {
  return RemoveEmptyFolders({path}).front();
}

// Only existing folders are tried. Every one of them is removed, but only those within the places
// get a record, and only while active. A failed append returns all false with nothing removed.
// next_record follows records, which are in the same order as the journaled entries of present.
std::vector<bool> Journal::RemoveEmptyFolders(const std::vector<std::wstring>& paths) {
  std::lock_guard<std::mutex> hold(lock_);
  std::vector<bool> removed(paths.size(), false);
  std::vector<size_t> present;
  std::vector<JournalRecord> records;
  std::vector<bool> journaled(paths.size(), false);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!IsFolder(paths[i])) continue;
    present.push_back(i);
    JournalRecord record = PathRecord(RecordKind::kRemoveDir, paths[i]);
    if (active_ && WithinPlacesLocked(record)) {
      records.push_back(std::move(record));
      journaled[i] = true;
    }
  }
  // One flush for all: a folder that turns out not to be empty stays, and
  // its record then undoes nothing.
  if (!records.empty() && !AppendLocked(records)) return removed;
  size_t next_record = 0;
  for (size_t i : present) {
    if (journaled[i]) BeforeChangeLocked(records[next_record++]);
    removed[i] = ::RemoveDirectoryW(paths[i].c_str()) != FALSE;
  }
  return removed;
}

// For a move the caller makes itself. The aside joins those deleted at Commit only once its record
// is on disk.
void Journal::WillMoveAside(const std::wstring& path, const std::wstring& aside) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  JournalRecord record = PathRecord(RecordKind::kMove, path);
  record.aside = aside;
  if (!WithinPlacesLocked(record) || !AppendLocked({record})) return;
  asides_.push_back(aside);
  BeforeChangeLocked(record);
}

// An aside recorded by this journal is left for Commit, so a rollback can still use it. Any other
// aside, or every aside while not active, is deleted now, after the lock is released.
void Journal::DiscardAside(const std::wstring& aside) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (active_) {
      for (const std::wstring& known : asides_) {
        if (base::PathsEqual(known, aside)) return;
      }
    }
  }
  DeleteAsides({aside});
}

// For each write, the keys MissingKeys lists get one kNewKey each within the call. Each value gets
// a kValue holding its state before, at most once per run.
void Journal::WillWrite(const std::vector<install::RegistryKeyWrite>& writes) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  std::vector<JournalRecord> records;
  std::set<std::wstring> keys_seen;
  for (const install::RegistryKeyWrite& write : writes) {
    for (const std::wstring& missing : MissingKeys(write.root, write.subkey)) {
      if (!keys_seen.insert(ValueKey(write.root, missing, L"")).second) continue;
      JournalRecord record;
      record.kind = RecordKind::kNewKey;
      record.root = write.root;
      record.subkey = missing;
      if (WithinPlacesLocked(record)) records.push_back(std::move(record));
    }
    for (const install::RegistryValueWrite& value : write.values) {
      if (std::optional<JournalRecord> record =
              ValueRecordLocked(write.root, write.subkey, value.name)) {
        records.push_back(std::move(*record));
      }
    }
  }
  // Hooks run only once the whole batch is on disk.
  if (records.empty() || !AppendLocked(records)) return;
  for (const JournalRecord& record : records) BeforeChangeLocked(record);
}

void Journal::WillChangeValues(install::RegistryRoot root,
                               const std::wstring& subkey,
                               const std::vector<std::wstring>& names) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  std::vector<JournalRecord> records;
  for (const std::wstring& name : names) {
    if (std::optional<JournalRecord> record = ValueRecordLocked(root, subkey, name))
      records.push_back(std::move(*record));
  }
  if (records.empty() || !AppendLocked(records)) return;
  for (const JournalRecord& record : records) BeforeChangeLocked(record);
}

void Journal::WillDeleteKey(install::RegistryRoot root, const std::wstring& subkey) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  JournalRecord record;
  record.kind = RecordKind::kDeleteKey;
  record.root = root;
  record.subkey = subkey;
  if (!WithinPlacesLocked(record) || !AppendLocked({record})) return;
  BeforeChangeLocked(record);
}

// The restart-operations value is journaled like any other registry value, under HKLM.
void Journal::WillChangeRestartOperations() {
  WillChangeValues(install::RegistryRoot::kLocalMachine, kSessionManagerKey,
                   {kPendingOperationsValue});
}

void Journal::WillUnregister(ModuleType type, const std::wstring& path,
                             const std::wstring& undo_argument) {
  WillRunModule(RecordKind::kUnregister, type, path, undo_argument);
}

void Journal::WillRegister(ModuleType type, const std::wstring& path,
                           const std::wstring& undo_argument) {
  WillRunModule(RecordKind::kRegister, type, path, undo_argument);
}

// Shared by WillRegister and WillUnregister, which differ only in the kind.
void Journal::WillRunModule(RecordKind kind, ModuleType type, const std::wstring& path,
                            const std::wstring& undo_argument) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!active_) return;
  JournalRecord record;
  record.kind = kind;
  record.module_type = type;
  record.module_path = path;
  record.argument = undo_argument;
  if (!WithinPlacesLocked(record) || !AppendLocked({record})) return;
  BeforeChangeLocked(record);
}

// The path is remembered even while not active, so IsKeptFile answers for the whole run. No hook
// is called, since a kKeep record changes nothing.
void Journal::KeepChangedFile(const std::wstring& path) {
  std::lock_guard<std::mutex> hold(lock_);
  kept_files_.insert(base::FoldPathCase(path));
  if (!active_) return;
  const JournalRecord record = PathRecord(RecordKind::kKeep, path);
  if (WithinPlacesLocked(record)) AppendLocked({record});
}

bool Journal::IsKeptFile(const std::wstring& path) const {
  std::lock_guard<std::mutex> hold(lock_);
  return kept_files_.count(base::FoldPathCase(path)) != 0;
}

// Waits for the resume writer and reports whether it produced a copy.
bool Journal::WaitForResumeEntryForTesting() {
  std::lock_guard<std::mutex> hold(lock_);
  WaitForResumeEntryLocked();
  return !resume_copy_.empty();
}

// Waits for the resume entry first, so EndLocked can remove it. The asides are deleted only after
// kCommit is on disk, and a journal ending in kCommit is never played back. If that append fails,
// nothing is deleted.
void Journal::Commit() {
  std::lock_guard<std::mutex> hold(lock_);
  WaitForResumeEntryLocked();
  if (!active_) return;
  JournalRecord commit;
  commit.kind = RecordKind::kCommit;
  if (!AppendLocked({commit})) return;
  LOG(INFO) << "rollback journal committed: deleting " << asides_.size()
            << " moved-aside item(s) of the previous version";
  DeleteAsides(asides_);
  EndLocked();
}

// Closes the write handle and plays back what the file holds, not what is in memory. An unreadable
// journal stays on disk and journaling stops. A readable one is played back and then deleted by
// EndLocked.
bool Journal::RollBack() {
  std::lock_guard<std::mutex> hold(lock_);
  WaitForResumeEntryLocked();
  if (!active_) return false;
  file_.Close();
  LOG(INFO) << "the run ended without completing: playing back "
            << Utf8(file_path_);
  std::string text;
  std::string error;
  std::optional<ParsedJournal> journal;
  if (base::ReadFileToString(file_path_, &text))
    journal = ParseJournal(text, &error);
  if (!journal) {
    // Left where it is: the next start tries again, and support finds it.
    LOG(ERROR) << "rollback journal " << Utf8(file_path_)
               << " unreadable (" << error << "): nothing undone";
    active_ = false;
    return false;
  }
  PlayBack(*journal);
  EndLocked();
  return true;
}

void Journal::SetBeforeChangeHookForTesting(
    std::function<void(const JournalRecord&)> hook) {
  std::lock_guard<std::mutex> hold(lock_);
  before_change_hook_ = std::move(hook);
}

void Journal::SetRenameHookForTesting(
    std::function<bool(const std::wstring& path, const std::wstring& aside)> rename) {
  std::lock_guard<std::mutex> hold(lock_);
  rename_hook_ = std::move(rename);
}

// All records go out in one WriteFile, in order. With flush, FlushFileBuffers completes before the
// caller changes anything. A short write counts as a failure.
bool Journal::AppendLocked(const std::vector<JournalRecord>& records, bool flush) {
  std::string text;
  for (const JournalRecord& record : records) text += EncodeRecord(record);
  DWORD written = 0;
  if (!::WriteFile(file_.Get(), text.data(), static_cast<DWORD>(text.size()),
                   &written, nullptr) ||
      written != text.size() || (flush && !::FlushFileBuffers(file_.Get()))) {
    LOG(ERROR) << "rollback journal " << Utf8(file_path_)
               << ": write failed, ErrorID = " << ::GetLastError()
               << "; the rest of the run cannot be undone";
    // What was written stays valid for a playback; nothing more is added.
    file_.Close();
    active_ = false;
    return false;
  }
  return true;
}

// Tries AsideName with attempt 0, 1, 2… and returns the first name nothing occupies. A name
// already promised to this path by a written-ahead move is skipped even while no file is there, so
// two records of one path never share an aside.
std::wstring Journal::FreeAsideLocked(const std::wstring& path) const {
  for (int attempt = 0;; ++attempt) {
    std::wstring aside = AsideName(path, start_.run_id, attempt);
    const auto ahead = moves_written_ahead_.find(base::FoldPathCase(path));
    if (ahead != moves_written_ahead_.end() && base::PathsEqual(ahead->second, aside)) continue;
    if (!Exists(aside)) return aside;
  }
}

// When this returns false, it has logged why the record falls outside the run's places.
bool Journal::WithinPlacesLocked(const JournalRecord& record) const {
  std::string reason;
  if (RecordWithinPlaces(record, start_.places, &reason)) return true;
  LOG(WARNING) << "not journaled, " << reason;
  return false;
}

void Journal::BeforeChangeLocked(const JournalRecord& record) const {
  if (before_change_hook_) before_change_hook_(record);
}

// An empty result from Finish leaves any earlier copy in place. A non-empty one is kept so that
// EndLocked removes both the entry and the program.
void Journal::WaitForResumeEntryLocked() {
  if (resume_writer_.busy())
    LOG(INFO) << "waiting for the RunOnce entry still being made";
  std::wstring copy = resume_writer_.Finish();
  if (!copy.empty()) resume_copy_ = std::move(copy);
}

// The journal file is deleted only here, after a commit or a playback.
void Journal::EndLocked() {
  file_.Close();
  if (!::DeleteFileW(file_path_.c_str()))
    LOG(ERROR) << "delete " << Utf8(file_path_) << " failed, ErrorID = " << ::GetLastError();
  if (!resume_copy_.empty()) {
    RemoveResumeEntry();
    DeleteResumeProgram(resume_copy_);
    resume_copy_.clear();
  }
  asides_.clear();
  saved_values_.clear();
  moves_written_ahead_.clear();
  folders_written_ahead_.clear();
  parents_recorded_for_.clear();
  active_ = false;
}

// Returns nullopt for a value already saved this run or outside the places. The key goes into
// saved_values_ before the places check, so a value outside the places is not tried again. The
// registry is read only for a record that will be returned.
std::optional<JournalRecord> Journal::ValueRecordLocked(
    install::RegistryRoot root, const std::wstring& subkey,
    const std::wstring& name) {
  JournalRecord record;
  record.kind = RecordKind::kValue;
  record.root = root;
  record.subkey = subkey;
  record.value_name = name;
  if (!saved_values_.insert(ValueKey(root, subkey, name)).second ||
      !WithinPlacesLocked(record)) {
    return std::nullopt;
  }
  record.value = ReadValueState(root, subkey, name);
  return record;
}

}  // namespace rollback
