/*
 * Writes the items of an archive below one folder as the decoder hands them over. The decoder
 * calls SetTotal once, then for each item GetStream, PrepareOperation and SetOperationResult; the
 * item's path, attributes, time and open file are kept in members from one call to the next.
 * GetStream resolves the path, creates the folder, removes an old file and opens a new one;
 * SetOperationResult closes it, records its digest and sets its attributes. out_file_ is a plain
 * pointer to the same object out_stream_ holds a reference on, and it is non-null only while an
 * item's file is open.
 */
#include "7z/res_archive_extract_callback.h"

#include <optional>

#include "7z/item_path.h"
#include "7z/item_properties.h"
#include "7z/out_file_stream.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/utf_string_conversions.h"
#include "util/extracted_files/extracted_file_digests.h"

namespace _7z {

namespace {

// The name given to an item stored without a path.
constexpr wchar_t kEmptyItemName[] = L"[Content]";
// Set by archivers on POSIX systems, with the file mode in the high word,
// which Windows attributes do not take.
constexpr uint32_t kUnixModeAttributes = 0x8000;

std::string Utf8(const std::wstring& text) { return base::WideToUTF8(text); }

}  // namespace

// Trailing separators are stripped before one backslash is added, so full_path_ is a plain
// concatenation with the item path.
CResArchiveExtractCallback::CResArchiveExtractCallback(
    IInArchive* archive, const std::wstring& output_directory)
    : archive_(archive),
      output_directory_(base::StripTrailingSeparators(output_directory) +
                        L"\\") {}

// A file still open means SetOperationResult never came for it; the partial file is removed.
CResArchiveExtractCallback::~CResArchiveExtractCallback() {
  if (!out_file_) return;
  out_file_->Close();
  ::DeleteFileW(full_path_.c_str());
}

// A failure here is only logged: CreateItemDirectory tries again for each item and aborts there.
Z7_COM7F_IMF(CResArchiveExtractCallback::SetTotal(UInt64)) {
  uint32_t error = 0;
  if (!base::DirectoryExists(output_directory_) &&
      !base::CreateDirectoryAndParents(output_directory_, &error)) {
    LOG(ERROR) << "can not create output directory "
               << Utf8(output_directory_) << ", ErrorID = " << error;
  }
  return S_OK;
}

Z7_COM7F_IMF(CResArchiveExtractCallback::SetCompleted(const UInt64*)) {
  return S_OK;
}

// A path that CorrectItemPath rejects stops the whole extraction.
HRESULT CResArchiveExtractCallback::ReadItem(uint32_t index) {
  std::wstring stored_path;
  RINOK(GetItemPath(archive_, index, &stored_path))
  if (stored_path.empty()) {
    item_path_ = kEmptyItemName;
  } else if (!CorrectItemPath(stored_path, &item_path_)) {
    LOG(ERROR) << "archive item path without a name: " << Utf8(stored_path);
    return E_ABORT;
  }
  full_path_ = output_directory_ + item_path_;
  return S_OK;
}

// A directory item creates itself, a file its parent folder.
HRESULT CResArchiveExtractCallback::CreateItemDirectory() {
  const std::wstring directory =
      is_directory_ ? full_path_ : base::DirName(full_path_);
  uint32_t error = 0;
  if (base::DirectoryExists(directory) ||
      base::CreateDirectoryAndParents(directory, &error))
    return S_OK;
  LOG(ERROR) << "can not create directory " << Utf8(directory)
             << ", ErrorID = " << error;
  return E_ABORT;
}

// The previous item's stream is released first, so nothing of it stays open.
Z7_COM7F_IMF(CResArchiveExtractCallback::GetStream(
    UInt32 index, ISequentialOutStream** out_stream, Int32 ask_mode)) {
  *out_stream = nullptr;
  out_stream_.Release();
  out_file_ = nullptr;
  RINOK(ReadItem(index))
  if (ask_mode != NArchive::NExtract::NAskMode::kExtract) return S_OK;
  RINOK(GetItemAttributes(archive_, index, &attributes_, &attributes_defined_))
  RINOK(GetItemIsDirectory(archive_, index, &is_directory_))
  RINOK(GetItemModificationTime(archive_, index, &modification_time_,
                                &modification_time_defined_))
  uint64_t size = 0;
  bool size_defined = false;
  RINOK(GetItemSize(archive_, index, &size, &size_defined))
  RINOK(CreateItemDirectory())
  if (is_directory_) return S_OK;

  // An existing file is removed before the new one is created; if it cannot be removed, the
  // extraction stops.
  if (base::PathExists(full_path_) && !::DeleteFileW(full_path_.c_str())) {
    LOG(ERROR) << "ERROR: Can not delete output file " << Utf8(full_path_);
    return E_ABORT;
  }
  out_file_ = new COutFileStream;
  out_stream_ = out_file_;
  if (!out_file_->Create(full_path_)) {
    LOG(ERROR) << "can not open output file " << Utf8(full_path_)
               << ", ErrorID = " << ::GetLastError();
    return E_ABORT;
  }
  // Only program files are hashed while they are written.
  if (extracted_files::IsProgramFile(full_path_)) out_file_->HashContent();
  *out_stream = out_stream_;
  (*out_stream)->AddRef();
  return S_OK;
}

Z7_COM7F_IMF(CResArchiveExtractCallback::PrepareOperation(Int32 ask_mode)) {
  extract_mode_ = ask_mode == NArchive::NExtract::NAskMode::kExtract;
  return S_OK;
}

// On failure the partial file is closed and deleted and E_FAIL returned.
Z7_COM7F_IMF(CResArchiveExtractCallback::SetOperationResult(Int32 result)) {
  if (result != NArchive::NExtract::NOperationResult::kOK) {
    LOG(ERROR) << "extract result " << result << " for " << Utf8(full_path_);
    // A partly written file must not pass for a complete one.
    if (out_file_) {
      out_file_->Close();
      ::DeleteFileW(full_path_.c_str());
    }
    out_stream_.Release();
    out_file_ = nullptr;
    return E_FAIL;
  }
  if (out_file_) {
    if (modification_time_defined_)
      out_file_->SetModificationTime(modification_time_);
    // The digest is taken before Close, and recorded only once Close succeeded.
    const std::optional<base::Sha256Digest> decoded = out_file_->FinishDigest();
    const HRESULT closed = out_file_->Close();
    out_stream_.Release();
    out_file_ = nullptr;
    RINOK(closed)
    if (decoded)
      extracted_files::ExtractedFileDigests::GetInstance()->Record(full_path_, *decoded);
  }
  if (extract_mode_ && attributes_defined_) {
    uint32_t attributes = attributes_;
    // The POSIX mode in the high word is cleared: 0x81A48020 becomes 0x0020.
    if (attributes & kUnixModeAttributes) attributes &= kUnixModeAttributes - 1;
    ::SetFileAttributesW(full_path_.c_str(), attributes);
  }
  return S_OK;
}

}  // namespace _7z
