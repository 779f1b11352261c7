#ifndef ROLLBACK_JOURNAL_WIN_H_
#define ROLLBACK_JOURNAL_WIN_H_

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/file_trust_win.h"
#include "base/scoped_handle_win.h"
#include "registry_document/registry_document.h"
#include "rollback/journal_reader.h"
#include "rollback/journal_record.h"
#include "rollback/resume_entry_writer_win.h"
#include "rollback/run_once_win.h"

namespace base {
template <class T>
class Singleton;
}

namespace rollback {

// The rollback journal of one setup run. Before a step removes or replaces
// anything of the previous version (or of the system), it tells the
// journal, which writes how to undo it and flushes the file to the disk
// (write-ahead); only then is the change made. So a run that ends any
// other way than by Commit() can be put back exactly, by RollBack() in the
// same process or, after a kill or a power cut, from the file at the next
// start (interrupted_runs_win.h).
//
// Files and folders are not deleted while the journal is active: they are
// renamed beside themselves (AsideName(): same folder, so the same volume,
// a rename and never a copy) and deleted for good by the commit. A path or
// key outside the run's Places is never journaled: it is deleted as
// before, logged.
//
// Before Begin() and after Commit() or RollBack() the journal is inactive:
// every call then does what the step did without a journal (Remove()
// deletes, the rest records nothing), so steps call it unconditionally.
//
// Thread-safe: the File thread and the task threads call it at once. A
// batch is written and carried out under one lock; a change a caller makes
// itself (a registry write, a registration) is made after the call
// returns, outside the lock.
class Journal {
 public:
  struct Start {
    std::wstring folder;  // where the journal file goes (journal_folder_win.h)
    std::string run_id;   // names the journal file and the asides
    std::string user_sid;
    std::wstring install_path;
    std::wstring previous_path;  // empty for a fresh installation
    Places places;
    // The running setup: copied beside the journal, where the RunOnce
    // entry that plays an interrupted run back at the next logon starts it
    // (run_once_win.h); empty: no entry. The copy, its check and the entry
    // are made beside the run (resume_entry_writer_win.h), so the run's
    // first change does not wait for them: until the entry is there, an
    // interruption is played back by the next start of the setup.
    std::wstring resume_program;
    // What that copy must pass before the entry is written.
    ProgramCheck resume_program_check = &base::VerifyFileTrust;
  };

  Journal();
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The journal of this setup process.
  static Journal* ForThisRun();
  // A fresh id for a run (eight hex digits from the time and the process).
  static std::string NewRunId();

  // Creates the journal file with its header and starts making the
  // setup's copy with the RunOnce entry that starts it, on a thread of its
  // own; returns without waiting for that.
  // False, logged, when the file cannot be written: the journal stays
  // inactive and the run goes on as it would without one.
  bool Begin(Start start);
  bool active() const;

  // Files and folders. Takes |path| out of the way: moved aside while
  // active, else deleted (a folder with all it holds). True when nothing
  // is left at |path| (also when nothing was there). A file that cannot be
  // moved (in use) stays, and false lets the caller apply its own rule. A
  // folder that cannot be renamed whole (a file in use inside it) has what
  // it holds moved aside file by file (the asides stay inside until the
  // commit); true when every file went. Callers that take files out one at
  // a time (the extraction replacing what is there) pay one flush per
  // folder: the first file's call writes the moves of all the files beside
  // it, and a record of a file never moved undoes nothing.
  bool Remove(const std::wstring& path);
  // The same for many paths, written with one flush; |progress| is called
  // after each path with its index and the count.
  std::vector<bool> RemoveAll(
      const std::vector<std::wstring>& paths,
      const std::function<void(size_t index, size_t count)>& progress = {});
  // Before a file is updated in place: it is moved aside and copied back,
  // so the update works on an identical file and the original can return.
  void KeepOriginal(const std::wstring& path);
  // Before files and folders are created: records those where nothing is
  // now (missing parents of a file are recorded as folders too). Not
  // flushed: losing these records to a power cut leaves new files behind,
  // never loses an old one.
  void WillCreate(const std::vector<std::wstring>& files,
                  const std::vector<std::wstring>& folders = {});
  // Removes |path| when it is an empty folder (recorded first).
  bool RemoveEmptyFolder(const std::wstring& path);
  // The same for many folders, in their order (innermost first), their
  // records written with one flush; whether each was removed.
  std::vector<bool> RemoveEmptyFolders(const std::vector<std::wstring>& paths);
  // Before the caller renames |path| to |aside| itself (beside it).
  void WillMoveAside(const std::wstring& path, const std::wstring& aside);
  // An aside the caller made is not needed any more: while active it stays
  // for the commit (or the way back); else it is deleted now, or at the
  // restart when busy.
  void DiscardAside(const std::wstring& aside);

  // Registry. Before |writes| are applied: every value they set is saved,
  // every key they create recorded.
  void WillWrite(const std::vector<install::RegistryKeyWrite>& writes);
  // Before values of |subkey| are set or deleted.
  void WillChangeValues(install::RegistryRoot root, const std::wstring& subkey,
                        const std::vector<std::wstring>& names);
  // Before the empty key |subkey| is deleted.
  void WillDeleteKey(install::RegistryRoot root, const std::wstring& subkey);
  // Before work is scheduled for the restart (or taken off the list): the
  // system's pending file operations are saved once per run.
  void WillChangeRestartOperations();

  // Modules. |undo_argument| is what undoes the change for an EXE (its
  // install argument before an unregistration, its uninstall argument
  // before a registration); a DLL goes through regsvr32.
  void WillUnregister(ModuleType type, const std::wstring& path,
                      const std::wstring& undo_argument);
  void WillRegister(ModuleType type, const std::wstring& path,
                    const std::wstring& undo_argument);

  // A data file the user changed stays as it is; the extraction writes the
  // new copy beside it (IsKeptFile). Recorded for the log; nothing to undo.
  void KeepChangedFile(const std::wstring& path);
  bool IsKeptFile(const std::wstring& path) const;

  // Both first wait for the RunOnce entry still being made, so no entry
  // or copy outlives a run that ended here.
  // The run completed: a commit record, then the asides are deleted (at
  // the restart when busy), the journal file, the RunOnce entry and the
  // setup's copy go.
  void Commit();
  // The run ended any other way: plays the journal back, last change
  // first, each undo named in the log, then deletes it. Returns whether a
  // journal was played.
  bool RollBack();

  // For tests: waits until the RunOnce entry Begin() started is made or
  // has failed; whether the entry is there.
  bool WaitForResumeEntryForTesting();

  // For tests of interrupted runs: called with each record just before
  // the change it announces is made (after the record is on the disk).
  void SetBeforeChangeHookForTesting(
      std::function<void(const JournalRecord&)> hook);

  // For tests of renames the system refuses: called instead of the rename
  // that moves a path aside; returns whether it happened.
  void SetRenameHookForTesting(
      std::function<bool(const std::wstring& path, const std::wstring& aside)> rename);

  const std::wstring& file_path() const { return file_path_; }

 private:
  friend class base::Singleton<Journal>;

  // Lock held: writes |records|, then flushes the file unless |flush| is
  // false. False (logged) when the write fails; the journal then takes no
  // more records and becomes inactive (what it holds can still be played).
  bool AppendLocked(const std::vector<JournalRecord>& records, bool flush = true);
  // Lock held: before the first file of its folder is taken out by
  // Remove(), the moves of all the files of that folder are written with
  // one flush and kept in |moves_written_ahead_| for the calls to come.
  void WriteFolderMovesAheadLocked(const std::wstring& file);
  // Lock held: a free aside name for |path| (none a record written ahead
  // holds).
  std::wstring FreeAsideLocked(const std::wstring& path) const;
  // Lock held: renames |path| to |aside| (never a copy).
  bool RenameLocked(const std::wstring& path, const std::wstring& aside);
  // Lock held: the fallback for a folder that cannot be renamed whole:
  // each file inside (below its subfolders too) is journaled, all with one
  // flush, then moved aside beside itself. True when every one moved; one
  // that cannot move (in use) stays.
  bool MoveContentsAsideLocked(const std::wstring& folder);
  bool WithinPlacesLocked(const JournalRecord& record) const;
  void BeforeChangeLocked(const JournalRecord& record) const;
  // WillUnregister (|kind| kUnregister) and WillRegister (kRegister).
  void WillRunModule(RecordKind kind, ModuleType type, const std::wstring& path,
                     const std::wstring& undo_argument);
  // Lock held: waits for |resume_writer_|; the copy it made, if any,
  // becomes |resume_copy_|.
  void WaitForResumeEntryLocked();
  // Lock held: the journal file, the RunOnce entry and the setup's copy
  // go; inactive after.
  void EndLocked();
  // Lock held: the record saving one value, unless it was saved before in
  // this run or lies outside the places.
  std::optional<JournalRecord> ValueRecordLocked(install::RegistryRoot root,
                                                 const std::wstring& subkey,
                                                 const std::wstring& name);

  mutable std::mutex lock_;
  bool active_ = false;
  Start start_;
  std::wstring file_path_;
  base::ScopedHandle file_;
  // Makes the setup's copy and the RunOnce entry beside the run.
  ResumeEntryWriter resume_writer_;
  // The setup's copy the RunOnce entry starts, once the writer is waited
  // for; empty when there is none.
  std::wstring resume_copy_;
  // What the commit deletes.
  std::vector<std::wstring> asides_;
  std::set<std::wstring> kept_files_;  // folded
  // Values saved once per run: playing back restores the first state.
  std::set<std::wstring> saved_values_;
  // Moves on the disk whose change is still to come: folded path -> aside.
  std::map<std::wstring, std::wstring> moves_written_ahead_;
  std::set<std::wstring> folders_written_ahead_;  // folded
  // The folder of the last file WillCreate recorded, whose missing parents
  // it recorded then: the next file there needs no look at them.
  std::wstring parents_recorded_for_;
  std::function<void(const JournalRecord&)> before_change_hook_;
  std::function<bool(const std::wstring&, const std::wstring&)> rename_hook_;
};

}  // namespace rollback

#endif  // ROLLBACK_JOURNAL_WIN_H_
