// The recovery ladder of CArchiveExtractCallback: what is tried, in order,
// when an item's destination cannot be created.

#include "7z/archive_extract_callback.h"
#include "7z/auto_name.h"
#include "7z/extract_callback_console.h"
#include "7z/extraction_error.h"
#include "7z/file_replacement.h"
#include "7z/out_file_stream.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "util/file_security/file_security_helper.h"

namespace _7z {

namespace {

// Prefix for the user's error text; the path is appended directly, with no separator between them.
constexpr wchar_t kAutoNameFailedMessage[] =
    L"ERROR: Can not create file with auto name";

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

// Does nothing when the attributes cannot be read or the file is not read-only. Otherwise it
// clears only the read-only bit and keeps every other attribute. A failure is only logged: the
// caller's next CreateOutput fails and the ladder goes on from there.
void ClearReadOnly(const std::wstring& path, const char* log_line) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      !(attributes & FILE_ATTRIBUTE_READONLY))
    return;
  LOG(INFO) << log_line;
  const DWORD cleared = attributes & ~FILE_ATTRIBUTE_READONLY;
  if (!::SetFileAttributesW(path.c_str(), cleared))
    LOG(ERROR) << "SetFileAttributes( " << cleared << " ) failed with "
               << ::GetLastError();
}

}  // namespace

// |code| receives the helper's result even on success; callers log it and pass it on only when the
// rights are not usable.
bool CArchiveExtractCallback::AdjustAccessRight(const std::wstring& path,
                                                int* code) {
  *code = file_security::CheckAndAdjustAccessRight(path, access_api_);
  return file_security::IsAccessRightOk(*code);
}

// The rungs run in order: repair rights and retry, then move the old file aside, then skip the
// item if its path allows that, then write a copy beside it for the reboot. A failing HRESULT from
// any rung ends the ladder and the extraction. Example: readme.txt held open without sharing fails
// every retry and cannot be moved, so readme_1.txt is written and replaced at reboot.
HRESULT CArchiveExtractCallback::RecoverDestination(
    ISequentialOutStream** out_stream) {
  bool opened = false;
  if (base::PathExists(destination_)) {
    RINOK(RecoverExistingFile(&opened))
  } else {
    RINOK(RecoverMissingFile(&opened))
  }
  if (!opened) RINOK(MoveAsideAndReopen(&opened))
  if (opened) return HandOutStream(out_stream);

  // A skipped item gets no stream, because GetStream set *out_stream to null. Since skipped_ is
  // set, SetOperationResult records nothing with the console for it.
  bool ignore_error = false;
  rules_->IsIgnoreError(destination_.c_str(), &ignore_error);
  if (ignore_error) {
    LOG(INFO) << "file: " << Utf8(destination_) << " can ignore.";
    CloseOutput();
    skipped_ = true;
    return S_OK;
  }
  return OpenTempOutput(out_stream);
}

// Failing to open after the repair is not an error: S_OK with *opened false lets the ladder
// continue. Only rights that cannot be repaired stop the extraction. The parent folder is repaired
// next because the following rung renames the file inside that folder.
HRESULT CArchiveExtractCallback::RecoverExistingFile(bool* opened) {
  LOG(INFO) << "output file exist.";
  LOG(INFO) << "try to check and adjust access right.";
  int code = 0;
  if (!AdjustAccessRight(destination_, &code)) {
    LOG(ERROR) << "can not adjust access right, " << "error type : " << code;
    return ReportWithMessage(destination_, kFileNotWritable);
  }
  ClearReadOnly(destination_, "file attribute is read only");
  // Writable now: while the run's journal is active the installed file
  // moves aside rather than being overwritten.
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  // With no active journal the file is not moved, and CreateOutput overwrites it in place.
  if (journal->active()) journal->Remove(destination_);
  if (CreateOutput(destination_)) {
    LOG(INFO) << "open file succeeded after adjust right.";
    *opened = true;
    return S_OK;
  }
  LOG(INFO) << "can not open output file after adjust right, "
            << "last error: " << ::GetLastError();

  LOG(INFO) << "check and adjust access right of parent directory.";
  const std::wstring parent = base::DirName(destination_);
  if (!AdjustAccessRight(parent, &code)) {
    LOG(ERROR) << "can not adjust access right of parent directory : "
               << Utf8(parent) << " , error type : " << code;
    return ReportWithMessage(parent, kDirectoryNotWritable);
  }
  return S_OK;
}

// As in RecoverExistingFile, only an unrepairable parent folder fails here; any other outcome
// returns S_OK.
HRESULT CArchiveExtractCallback::RecoverMissingFile(bool* opened) {
  LOG(INFO) << "output file not exist.";
  LOG(INFO) << "check and adjust access right of parent directory.";
  const std::wstring parent = base::DirName(destination_);
  int code = 0;
  if (!AdjustAccessRight(parent, &code)) {
    LOG(ERROR) << "can not adjust access right of parent directory : "
               << Utf8(parent) << " , error type : " << code;
    return ReportWithMessage(parent, kDirectoryNotWritable);
  }

  // The path is checked again because repairing the parent can reveal a file that the first check
  // did not see.
  if (base::PathExists(destination_)) {
    LOG(INFO) << "file can be reach after check and adjust access right of "
                 "parent directory.";
    if (base::DirectoryExists(destination_)) {
      LOG(ERROR) << "already exists directory path , " << Utf8(destination_);
      return ReportWithMessage(destination_, kDirectoryInPlaceOfFile);
    }
    // If Remove fails, the file's own rights are repaired and its read-only bit cleared, so that
    // CreateOutput below can overwrite it.
    if (!rollback::Journal::ForThisRun()->Remove(destination_)) {
      LOG(INFO) << "delete file failed with " << ::GetLastError()
                << ", try to check and adjust access right.";
      if (!AdjustAccessRight(destination_, &code)) {
        LOG(ERROR) << "can not adjust access right, " << "error type : "
                   << code;
        console_->MessageError(kAutoNameFailedMessage + destination_);
        return Report(destination_, kFileNotWritable);
      }
      ClearReadOnly(destination_,
                    "need to remove read only attribute after adjust access "
                    "right");
    }
  }
  if (CreateOutput(destination_)) {
    LOG(INFO) << "open file succeeded after adjust right of parent "
                 "directory.";
    *opened = true;
    return S_OK;
  }
  LOG(INFO) << "can not open output file after adjust right of parent "
               "directory, "
            << "last error: " << ::GetLastError();
  return S_OK;
}

// The move is journaled before it is made, so a run that does not complete can put the installed
// file back. Example: when Vela_1.exe is already taken, the running Vela.exe moves to Vela_2.exe.
HRESULT CArchiveExtractCallback::MoveAsideAndReopen(bool* opened) {
  LOG(INFO) << "try to rename the file.";
  std::wstring aside;
  if (!MakeAutoName(destination_, &aside)) {
    LOG(ERROR) << "can not auto name:" << Utf8(destination_);
    console_->MessageError(kAutoNameFailedMessage + destination_);
    return Report(destination_, kRenameFailed);
  }
  rollback::Journal* journal = rollback::Journal::ForThisRun();
  journal->WillMoveAside(destination_, aside);
  // A failed move (such as a file held without delete sharing) is not an error: S_OK with *opened
  // false leads to the ignore rule or the copy for the reboot.
  if (!::MoveFileW(destination_.c_str(), aside.c_str())) {
    LOG(INFO) << "move file : " << Utf8(destination_) << " to "
              << Utf8(aside) << " failed, last error : " << ::GetLastError();
    return S_OK;
  }
  LOG(INFO) << "move file:" << Utf8(destination_) << " to " << Utf8(aside)
            << " succeeded.";
  if (CreateOutput(destination_)) {
    LOG(INFO) << "open file succeeded after rename the file.";
    // Kept for the way back while the journal is active; else deleted now
    // or at the reboot.
    journal->DiscardAside(aside);
    *opened = true;
    return S_OK;
  }
  LOG(INFO) << "can not open output file : " << Utf8(destination_)
            << " after rename the file, last error : " << ::GetLastError();
  // The installed file goes back to its place: it stays in use until a
  // replacement scheduled for the reboot, or for good if none can be.
  if (!::MoveFileW(aside.c_str(), destination_.c_str()))
    LOG(ERROR) << "move file : " << Utf8(aside) << " back to "
               << Utf8(destination_) << " failed, last error : "
               << ::GetLastError();
  return S_OK;
}

// temp_output_mode_ makes WrittenPath name the copy, and makes SetOperationResult hand it to
// ReplaceFileAtReboot for |destination_|.
HRESULT CArchiveExtractCallback::OpenTempOutput(
    ISequentialOutStream** out_stream) {
  LOG(INFO) << "try to open a temp output file.";
  std::wstring temp_path;
  if (MakeAutoName(destination_, &temp_path)) {
    rollback::Journal::ForThisRun()->WillCreate({temp_path});
    if (CreateOutput(temp_path)) {
      LOG(INFO) << "open temp output file:" << Utf8(temp_path)
                << " succeeded.";
      temp_output_mode_ = true;
      temp_output_path_ = temp_path;
      return HandOutStream(out_stream);
    }
  }
  // When MakeAutoName failed, temp_path is still empty in this log line and in the message. The
  // report names |destination_|, not the copy.
  LOG(ERROR) << "open temp output file : " << Utf8(temp_path)
             << " failed, last error : " << ::GetLastError();
  console_->MessageError(L"open temp file:" + temp_path + L" failed");
  return Report(destination_, kTempFileFailed);
}

}  // namespace _7z
