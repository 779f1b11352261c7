#include "7z/archive_extract_callback.h"

#include <optional>

#include "7z/auto_name.h"
#include "7z/create_directory_with_error.h"
#include "7z/extract_callback_console.h"
#include "7z/extraction_error.h"
#include "7z/file_replacement.h"
#include "7z/item_path.h"
#include "7z/item_properties.h"
#include "7z/out_file_stream.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/sha256_file_win.h"
#include "base/utf_string_conversions.h"
#include "rollback/journal_win.h"
#include "util/extracted_files/extracted_file_digests.h"
#include "util/file_security/file_security_helper.h"

namespace _7z {

namespace {

namespace NAskMode = NArchive::NExtract::NAskMode;
namespace NOperationResult = NArchive::NExtract::NOperationResult;

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

bool IsExistingFile(const std::wstring& path) {
  return base::PathExists(path) && !base::DirectoryExists(path);
}

// Only executables and libraries carry the version the rule compares.
bool HasVersionedExtension(const std::wstring& path) {
  const std::wstring name = base::BaseName(path);
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring extension = name.substr(dot);
  for (wchar_t& c : extension) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return extension == L".exe" || extension == L".dll";
}

// A destination must name a place ("C:\..." or "\\server\share\..."); a
// relative one would land wherever the process happens to be.
bool IsAbsolutePath(const std::wstring& path) {
  const bool drive =
      path.size() >= 3 && path[1] == L':' && base::IsPathSeparator(path[2]);
  const bool unc = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
  return drive || unc;
}

}  // namespace

CArchiveExtractCallback::CArchiveExtractCallback(
    file_security::AccessRightApi* access_api)
    : access_api_(access_api) {}

CArchiveExtractCallback::~CArchiveExtractCallback() {
  if (!writing_) return;
  const std::wstring written = WrittenPath();
  CloseOutput();
  if (!::DeleteFileW(written.c_str()))
    LOG(ERROR) << "delete unfinished file : " << Utf8(written)
               << " failed, last error : " << ::GetLastError();
}

HRESULT CArchiveExtractCallback::FinishExtraction(HRESULT result) {
  const FileWriteBehind::Failure behind = write_behind_.Flush();
  if (SUCCEEDED(result)) {
    if (behind.result == S_OK) return result;
    return ReportWrittenBehindFailure(behind);
  }
  if (!writing_) return result;
  LOG(ERROR) << "write file : " << Utf8(WrittenPath())
             << " failed, error code : 0x" << std::hex
             << static_cast<unsigned long>(result);
  console_->ReportError(destination_, kTempFileFailed);
  return result;
}

HRESULT CArchiveExtractCallback::CheckWrittenBehind() {
  const FileWriteBehind::Failure behind = write_behind_.failure();
  return behind.result == S_OK ? S_OK : ReportWrittenBehindFailure(behind);
}

HRESULT CArchiveExtractCallback::ReportWrittenBehindFailure(
    const FileWriteBehind::Failure& failure) {
  if (!write_behind_reported_) {
    write_behind_reported_ = true;
    console_->ReportError(failure.path, kTempFileFailed);
  }
  return failure.result;
}

void CArchiveExtractCallback::Init(IInArchive* archive,
                                   CExtractCallbackConsole* console,
                                   IFilePathCallback* rules) {
  archive_ = archive;
  console_ = console;
  console_ref_ = console;
  rules_ = rules;
  extracted_size_ = 0;
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetTotal(UInt64 total)) {
  return console_ref_->SetTotal(total);
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetCompleted(const UInt64* completed)) {
  return console_ref_->SetCompleted(completed);
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetRatioInfo(const UInt64*,
                                                   const UInt64*)) {
  return S_OK;
}

HRESULT CArchiveExtractCallback::ReadItem(uint32_t index) {
  index_ = index;
  size_ = 0;
  size_defined_ = false;
  RINOK(GetItemPath(archive_, index, &item_path_))
  RINOK(GetItemIsDirectory(archive_, index, &is_directory_))
  return GetItemSize(archive_, index, &size_, &size_defined_);
}

void CArchiveExtractCallback::ClearItemModes() {
  compare_mode_ = false;
  compare_temp_path_.clear();
  temp_output_mode_ = false;
  temp_output_path_.clear();
  skipped_ = false;
  need_check_.reset();
}

Z7_COM7F_IMF(CArchiveExtractCallback::GetStream(
    UInt32 index, ISequentialOutStream** out_stream, Int32 ask_mode)) {
  *out_stream = nullptr;
  out_stream_.Release();
  out_file_ = nullptr;
  writing_ = false;
  ClearItemModes();
  destination_.clear();
  RINOK(CheckWrittenBehind())
  RINOK(ReadItem(index))
  if (ask_mode != NAskMode::kExtract) return S_OK;

  std::wstring relative_path;
  if (!CorrectItemPath(item_path_, &relative_path)) {
    LOG(ERROR) << "archive item path without a name: " << Utf8(item_path_);
    return E_FAIL;
  }
  if (rules_->GetExtractPath(relative_path.c_str(), &destination_) != S_OK ||
      !IsAbsolutePath(destination_)) {
    LOG(ERROR) << "get extract path failed file:" << Utf8(destination_)
               << ", item: " << Utf8(relative_path);
    destination_.clear();
    return E_FAIL;
  }

  const std::wstring directory =
      is_directory_ ? destination_ : base::DirName(destination_);
  // The archive lists a folder's files together: the folder the previous
  // file went into is there, made and journaled, without asking again.
  if (!is_directory_ && directory == ensured_folder_)
    return OpenDestination(out_stream);
  ensured_folder_.clear();
  // What the extraction creates is journaled first, so that a run that
  // does not complete leaves none of it behind.
  rollback::Journal::ForThisRun()->WillCreate({}, {directory});
  DWORD last_error = 0;
  int error_type = 0;
  std::wstring failing_path;
  std::vector<std::wstring> created;
  const bool made = CreateDirectoryWithError(directory, &last_error, &error_type,
                                             &failing_path, access_api_, &created);
  RecordCreatedFolders(created);
  if (!made) {
    LOG(ERROR) << "Create directory : " << Utf8(directory)
               << " failed, error path : " << Utf8(failing_path);
    return Report(failing_path, error_type);
  }
  if (is_directory_) return S_OK;
  ensured_folder_ = directory;
  return OpenDestination(out_stream);
}

// Only what this extraction made goes into the uninstall record: a folder
// that was there before (the user's, another program's, a shell folder)
// must survive the removal even when it is empty then.
void CArchiveExtractCallback::RecordCreatedFolders(
    const std::vector<std::wstring>& folders) {
  for (const std::wstring& folder : folders) {
    bool permanent = false;
    rules_->IsPermanent(folder.c_str(), &permanent);
    if (!permanent) console_->RecordCreatedFolder(folder);
  }
}

HRESULT CArchiveExtractCallback::OpenDestination(
    ISequentialOutStream** out_stream) {
  // An item placed again (the same path twice in the archive) finds the
  // earlier one complete and closed.
  if (write_behind_.IsPending(destination_)) {
    write_behind_.Flush();
    RINOK(CheckWrittenBehind())
  }
  bool compare_version = false;
  rules_->NeedCompareVersion(destination_.c_str(), &compare_version);
  if (compare_version && IsExistingFile(destination_) &&
      HasVersionedExtension(destination_)) {
    if (!MakeAutoName(destination_, &compare_temp_path_)) {
      console_->MessageError(L"ERROR: Can not create file with auto name" +
                             destination_);
      return E_FAIL;
    }
    rollback::Journal::ForThisRun()->WillCreate({compare_temp_path_});
    if (!CreateOutput(compare_temp_path_)) {
      LOG(ERROR) << "open compare temp file :" << Utf8(compare_temp_path_)
                 << " failed.";
      console_->MessageError(L"open compare temp file:" + compare_temp_path_ +
                             L" failed");
      return E_FAIL;
    }
    compare_mode_ = true;
    return HandOutStream(out_stream);
  }

  if (base::PathExists(destination_)) {
    if (base::DirectoryExists(destination_)) {
      LOG(ERROR) << "already exists directory path , " << Utf8(destination_);
      return ReportWithMessage(destination_, kDirectoryInPlaceOfFile);
    }
    // Moved aside, not deleted, while the run's journal is active.
    if (!rollback::Journal::ForThisRun()->Remove(destination_))
      LOG(ERROR) << "delete file path : " << Utf8(destination_)
                 << " , failed with " << ::GetLastError();
  }
  rollback::Journal::ForThisRun()->WillCreate({destination_});
  if (CreateOutput(destination_)) {
    // The rules answer once per file: the first file of a folder is checked.
    bool need_check = false;
    rules_->NeedCheck(destination_.c_str(), &need_check);
    need_check_ = need_check;
    if (!need_check && size_defined_ && size_ <= kWrittenBehindBytes)
      out_file_->KeepContentUpTo(static_cast<size_t>(size_));
    return HandOutStream(out_stream);
  }
  LOG(ERROR) << "can not open output file:" << Utf8(destination_)
             << ", last error: " << ::GetLastError();
  // The folder may be what is wrong: the next file's is looked at again.
  ensured_folder_.clear();
  return RecoverDestination(out_stream);
}

bool CArchiveExtractCallback::CreateOutput(const std::wstring& path) {
  if (!out_file_) {
    out_file_ = new COutFileStream;
    out_stream_ = out_file_;
  }
  if (!out_file_->Create(path)) return false;
  // The record's digest of a data file comes from the bytes handed over
  // too, rather than from reading the file back.
  if (extracted_files::IsProgramFile(destination_) ||
      console_->IsDataFile(destination_))
    out_file_->HashContent();
  return true;
}

HRESULT CArchiveExtractCallback::HandOutStream(
    ISequentialOutStream** out_stream) {
  *out_stream = out_stream_;
  (*out_stream)->AddRef();
  writing_ = true;
  return S_OK;
}

HRESULT CArchiveExtractCallback::CloseOutput() {
  const HRESULT closed = out_file_ ? out_file_->Close() : S_OK;
  out_stream_.Release();
  out_file_ = nullptr;
  writing_ = false;
  return closed;
}

HRESULT CArchiveExtractCallback::ReportWithMessage(const std::wstring& path,
                                                   int error_type) {
  console_->MessageError(path);
  return Report(path, error_type);
}

HRESULT CArchiveExtractCallback::Report(const std::wstring& path,
                                        int error_type) {
  const HRESULT result = console_->ReportError(path, error_type);
  return result == S_OK ? E_FAIL : result;
}

Z7_COM7F_IMF(CArchiveExtractCallback::PrepareOperation(Int32 ask_mode)) {
  extract_mode_ = ask_mode == NAskMode::kExtract;
  return console_->PrepareOperation(item_path_, is_directory_, ask_mode);
}

const std::wstring& CArchiveExtractCallback::WrittenPath() const {
  if (temp_output_mode_) return temp_output_path_;
  if (compare_mode_) return compare_temp_path_;
  return destination_;
}

Z7_COM7F_IMF(CArchiveExtractCallback::SetOperationResult(Int32 result)) {
  if (result != NOperationResult::kOK) return FailDamagedItem(result);
  std::optional<base::Sha256Digest> decoded;
  if (out_file_ && out_file_->HandTo(&write_behind_)) {
    size_ = out_file_->processed_size();
    size_defined_ = true;
    decoded = out_file_->FinishDigest();
    out_stream_.Release();
    out_file_ = nullptr;
    writing_ = false;
  } else if (out_file_) {
    size_ = out_file_->processed_size();
    size_defined_ = true;
    decoded = out_file_->FinishDigest();
    RINOK(CloseOutput())
    bool need_check = false;
    if (need_check_)
      need_check = *need_check_;
    else
      rules_->NeedCheck(WrittenPath().c_str(), &need_check);
    if (need_check) {
      const HRESULT checked = CheckAccessMasks(WrittenPath());
      if (FAILED(checked)) {
        DeleteCopyBeside();
        return checked;
      }
    }
  }
  if (!size_defined_) RINOK(GetItemSize(archive_, index_, &size_, &size_defined_))
  extracted_size_ += size_;

  HRESULT placed = S_OK;
  Placement placement = Placement::kNewFile;
  if (compare_mode_) {
    placed = InstallIfNewerVersion(compare_temp_path_, destination_, &placement);
  } else if (temp_output_mode_) {
    placed = ReplaceFileAtReboot(temp_output_path_, destination_);
    placement = Placement::kInstalledFile;
  }
  const bool skipped = skipped_;
  ClearItemModes();
  RINOK(placed)
  if (decoded && extracted_files::IsProgramFile(destination_))
    RecordDigest(placement, *decoded);
  if (!extract_mode_ || skipped) return S_OK;
  bool permanent = false;
  rules_->IsPermanent(destination_.c_str(), &permanent);
  std::optional<base::FileSha256> written;
  if (decoded && placement == Placement::kNewFile)
    written = base::FileSha256{size_, *decoded};
  return console_->SetOperationResult(result, destination_, is_directory_,
                                      permanent, written);
}

// What the tasks may start, register or copy from this place later: the
// decoded bytes when they are in place now, else the installed file as it
// is now (kept by the version rule, or in use until the restart).
void CArchiveExtractCallback::RecordDigest(Placement placement,
                                           const base::Sha256Digest& decoded) {
  extracted_files::ExtractedFileDigests* store =
      extracted_files::ExtractedFileDigests::GetInstance();
  if (placement == Placement::kNewFile) {
    store->Record(destination_, decoded);
    return;
  }
  const std::optional<base::FileSha256> installed = base::Sha256OfFile(destination_);
  if (!installed) {
    LOG(WARNING) << "read installed file : " << Utf8(destination_)
                 << " failed, last error : " << ::GetLastError()
                 << ": it is not used in this run";
    return;
  }
  store->Record(destination_, installed->digest);
}

// A copy written beside the installed file (for the version comparison or
// the replacement at reboot) is of no use once the item fails; the
// destination itself is left as it is.
void CArchiveExtractCallback::DeleteCopyBeside() {
  if (!compare_mode_ && !temp_output_mode_) return;
  const std::wstring written = WrittenPath();
  ClearItemModes();
  if (!::DeleteFileW(written.c_str()))
    LOG(ERROR) << "delete file : " << Utf8(written)
               << " failed, last error : " << ::GetLastError();
}

HRESULT CArchiveExtractCallback::CheckAccessMasks(const std::wstring& path) {
  uint32_t elevated = 0;
  uint32_t not_elevated = 0;
  if (!access_api_->GetAccessMask(&elevated, &not_elevated, path)) {
    LOG(ERROR) << "GetAccessMask(" << Utf8(path) << ") failed.";
    return Report(path, kAccessMaskUnusable);
  }
  const bool elevated_ok = file_security::IsFullAccess(elevated);
  const bool not_elevated_ok =
      file_security::IsReadableAndExecutable(not_elevated);
  if (elevated_ok && not_elevated_ok) return S_OK;
  LOG(ERROR) << Utf8(path) << " elevated access right mask: " << elevated
             << " and not elevated access right mask: " << not_elevated;
  return Report(path, elevated_ok ? kNotElevatedAccessDenied
                                  : kAccessMaskUnusable);
}

// A damaged item fails the whole extraction: a setup that went on would
// install a corrupt program and report success. What was written of it is
// removed; an installed file it was meant to replace stays untouched when
// the item was written beside it.
HRESULT CArchiveExtractCallback::FailDamagedItem(int32_t result) {
  switch (result) {
    case NOperationResult::kUnsupportedMethod:
      LOG(ERROR) << "UnSupportedMethod file:" << Utf8(destination_);
      break;
    case NOperationResult::kCRCError:
      LOG(ERROR) << "CRCError file:" << Utf8(destination_);
      break;
    case NOperationResult::kDataError:
      LOG(ERROR) << "DataError file:" << Utf8(destination_);
      break;
    default:
      LOG(ERROR) << "extract result " << result
                 << " file:" << Utf8(destination_);
      break;
  }
  const bool had_output = out_file_ != nullptr;
  const std::wstring written = WrittenPath();
  CloseOutput();
  ClearItemModes();
  if (had_output && !::DeleteFileW(written.c_str()))
    LOG(ERROR) << "delete damaged file : " << Utf8(written)
               << " failed, last error : " << ::GetLastError();
  console_->ReportDamagedItem(destination_, result);
  switch (result) {
    case NOperationResult::kUnsupportedMethod:
      return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
    case NOperationResult::kCRCError:
    case NOperationResult::kDataError:
      return HRESULT_FROM_WIN32(ERROR_CRC);
    default:
      return E_FAIL;
  }
}

}  // namespace _7z
