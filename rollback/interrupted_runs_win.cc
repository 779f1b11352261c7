/*
 * Runs through the journal files in a folder and settles each one not held open by a running
 * setup. Each is checked for a trusted owner, read and parsed. A committed journal has its
 * deletions finished, and any other is checked against the product's places and played back.
 * Journals that fail a check are renamed aside. The setup copies started by RunOnce entries are
 * gathered in a case-folded map so each is deleted once. Once no journal is left, the RunOnce
 * entry and every remaining copy also go.
 */
#include "rollback/interrupted_runs_win.h"

#include <windows.h>

#include <map>
#include <optional>
#include <vector>

#include "base/logging.h"
#include "base/path_util.h"
#include "base/scoped_handle_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_player_win.h"
#include "rollback/run_once_win.h"
#include "rollback/undo_plan.h"

namespace rollback {
namespace {

constexpr wchar_t kJournalPattern[] = L"*.journal";
// A journal larger than this is no journal of this setup.
constexpr DWORD kMaxJournalBytes = 256u * 1024 * 1024;

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

std::vector<std::wstring> JournalFiles(const std::wstring& folder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found;
  const HANDLE find =
      ::FindFirstFileW(base::JoinPath(folder, kJournalPattern).c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    // Folders and reparse points named like journals are skipped, so a link is never followed to a
    // file elsewhere.
    if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      files.push_back(base::JoinPath(folder, found.cFileName));
  } while (::FindNextFileW(find, &found));
  ::FindClose(find);
  return files;
}

// The whole file through |file|; nullopt when it cannot be read.
std::optional<std::string> ReadAll(HANDLE file) {
  LARGE_INTEGER size;
  // The size cap also keeps the length within a DWORD, so one ReadFile call can read the whole
  // file.
  if (!::GetFileSizeEx(file, &size) || size.QuadPart > kMaxJournalBytes)
    return std::nullopt;
  std::string text(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  // An empty file skips the read and yields an empty text, which ParseJournal then judges.
  if (!text.empty() &&
      (!::ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr) ||
       read != text.size())) {
    return std::nullopt;
  }
  return text;
}

void KeepAside(const std::wstring& path, const std::string& reason) {
  LOG(ERROR) << "rollback journal " << Utf8(path) << " not played: " << reason
             << "; kept as " << Utf8(path + kRefusedSuffix) << " for support";
  // MOVEFILE_REPLACE_EXISTING lets a newer refusal overwrite an older ".refused" file of the same
  // name. If the rename fails, the journal stays and is met again on the next run.
  if (!::MoveFileExW(path.c_str(), (path + kRefusedSuffix).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
    LOG(ERROR) << "rename " << Utf8(path) << " failed, ErrorID = " << ::GetLastError();
  }
}

// The setup copies to delete, each once: the copy a RunOnce entry started
// is the running process, and each attempt would schedule it for the
// restart again.
using Copies = std::map<std::wstring, std::wstring>;  // folded path -> path

void AddCopy(const std::wstring& copy, Copies* copies) {
  // Paths differing only in letter case fold to one key, so such a copy is scheduled once.
  copies->emplace(base::FoldPathCase(copy), copy);
}

// The journal; the setup's copy its RunOnce entry starts goes into |copies|.
void DeleteJournal(const std::wstring& path, Copies* copies) {
  if (!::DeleteFileW(path.c_str()))
    LOG(ERROR) << "delete " << Utf8(path) << " failed, ErrorID = " << ::GetLastError();
  AddCopy(ResumeProgramPath(path), copies);
}

}  // namespace

InterruptedRuns RollBackInterruptedRuns(const std::wstring& folder,
                                        const PlacesForRun& places_for,
                                        const OwnerReader& owner) {
  InterruptedRuns result;
  if (folder.empty()) return result;
  Copies copies;
  // Read once for all journals: both the owner check and CheckJournal compare against it.
  const std::string current_sid = CurrentUserSid();
  for (const std::wstring& path : JournalFiles(folder)) {
    // A run that is still going holds its journal open for writing and
    // shares it for reading only: it cannot be opened like this.
    base::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                          nullptr));
    if (!file.IsValid()) {
      const DWORD error = ::GetLastError();
      // Only a sharing violation counts as live; any other open failure is logged and left
      // uncounted, and the file stays for the next run.
      if (error == ERROR_SHARING_VIOLATION) {
        LOG(INFO) << "rollback journal " << Utf8(path) << " belongs to a running setup";
        ++result.live;
      } else {
        LOG(ERROR) << "open " << Utf8(path) << " failed, ErrorID = " << error;
      }
      continue;
    }
    LOG(INFO) << "found the journal of an interrupted run: " << Utf8(path);
    const std::string owner_sid = owner(path);
    if (!IsTrustedOwner(owner_sid, current_sid)) {
      // The handle is closed first: the file was opened with no sharing, so renaming it while open
      // would fail.
      file.Close();
      KeepAside(path, "owned by " + (owner_sid.empty() ? std::string("nobody known") : owner_sid));
      ++result.refused;
      continue;
    }
    const std::optional<std::string> text = ReadAll(file.Get());
    // This default message stands when ReadAll fails; ParseJournal replaces it when the text is
    // read but does not parse.
    std::string error = "it cannot be read";
    std::optional<ParsedJournal> journal;
    if (text) journal = ParseJournal(*text, &error);
    if (!journal) {
      file.Close();
      KeepAside(path, error);
      ++result.refused;
      continue;
    }
    if (journal->committed) {
      LOG(INFO) << "run " << journal->header.run_id
                << " had completed: finishing its clean-up";
      // A committed run keeps its new files, so only the asides the commit named are deleted and
      // nothing is moved back.
      DeleteAsides(CommitDeletions(*journal));
      file.Close();
      DeleteJournal(path, &copies);
      ++result.finished;
      continue;
    }
    // An empty reason means the journal passed; a non-empty one is logged as the reason for
    // keeping it aside.
    const std::string reason =
        CheckJournal(*journal, current_sid, places_for(journal->header));
    if (!reason.empty()) {
      file.Close();
      KeepAside(path, reason);
      ++result.refused;
      continue;
    }
    PlayBack(*journal);
    file.Close();
    DeleteJournal(path, &copies);
    ++result.rolled_back;
  }
  // The folder is listed again after the loop. A live journal is still there and keeps the RunOnce
  // entry, while renamed ".refused" files no longer match the pattern. That is how a refused run's
  // copy is removed here.
  if (JournalFiles(folder).empty()) {
    RemoveResumeEntry();
    for (const std::wstring& copy : ResumePrograms(folder)) AddCopy(copy, &copies);
  }
  // Deleted only now, after every journal is handled, because the copy may be the running process.
  for (const auto& [folded, copy] : copies) DeleteResumeProgram(copy);
  return result;
}

}  // namespace rollback
