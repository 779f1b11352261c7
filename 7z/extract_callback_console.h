#ifndef SEVENZ_EXTRACT_CALLBACK_CONSOLE_H_
#define SEVENZ_EXTRACT_CALLBACK_CONSOLE_H_

#include <Orvane7z.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "7zip/CPP/Common/MyCom.h"
#include "base/sha256_file_win.h"

namespace _7z {

// Receives the progress of the main extraction: bytes completed and the
// total (all ones while unknown), each split into its low and high 32-bit
// halves. Called on the extracting thread.
using ExtractProgressNotifier = void (*)(uint32_t completed_low,
                                         uint32_t completed_high,
                                         uint32_t total_low,
                                         uint32_t total_high);

// What the user and the records see of the main extraction: progress,
// counted errors, the error text for the user (setup property
// "MessageError"), the error kind for the install-result report, and the
// uninstall record entry of every item placed. It never stops an extraction
// by itself. Used on one thread at a time.
class CExtractCallbackConsole final : public IProgress, public CMyUnknownImp {
  Z7_COM_UNKNOWN_IMP_1(IProgress)

 public:
  CExtractCallbackConsole() = default;

  // Set before the extraction starts; null reports nothing.
  void SetProgressNotifier(ExtractProgressNotifier notifier) {
    notifier_ = notifier;
  }

  // Store the value and tell the notifier (completed, total). A completed
  // value of all ones with a total of 0 is passed on as zeros. S_OK.
  Z7_IFACE_COM7_IMP(IProgress)

  HRESULT PrepareOperation(const std::wstring& path, bool is_directory,
                           int32_t ask_mode);
  // Counts an error (and logs |message|). S_OK.
  HRESULT MessageError(const std::wstring& message);
  // Logs the error, records its type and the file's name tags in the
  // install-result report and stores the user text for |error_type| (see
  // ExtractionErrorText) as "MessageError". S_OK.
  HRESULT ReportError(const std::wstring& path, int error_type);
  // An archive item whose data could not be decoded (unsupported method,
  // data or CRC error): counts an error and leaves "MessageError" empty, so
  // the user sees the general extraction failure rather than advice about
  // the installation folder, which would not help with a damaged setup.
  HRESULT ReportDamagedItem(const std::wstring& path, int32_t result);
  // A non-zero |result| counts an error and is E_FAIL. Otherwise a placed
  // file that is not |permanent| goes into the uninstall record as a file
  // entry; a data file (IsDataFile) with its size and SHA-256, which the
  // next upgrade compares: |written| when the caller knows what it just
  // wrote to |path|, else read from the file. Folders are recorded when
  // they are made (RecordCreatedFolder).
  HRESULT SetOperationResult(
      int32_t result, const std::wstring& path, bool is_directory,
      bool permanent,
      const std::optional<base::FileSha256>& written = std::nullopt);
  // A file below the user's roaming or local application data, outside the
  // installation folder: its record entry carries its size and SHA-256.
  bool IsDataFile(const std::wstring& path) const;
  // A folder the extraction made (not below a permanent path): a directory
  // entry of the uninstall record, or, when it lies above the installation
  // folder (setup property "InstallPath"), an entry of the record's
  // "Created" section, which only the uninstaller removes.
  void RecordCreatedFolder(const std::wstring& folder);
  // Counts an archive and starts its error count afresh.
  HRESULT BeforeOpen();
  // Names the uninstall record: setup::kRecordFileName in the folder of
  // setup property "InstallPath" (and notes the folders that tell data
  // files from program files).
  HRESULT OpenResult();
  // A failure counts an error and is returned; otherwise errors met in the
  // archive count one more. S_OK.
  HRESULT ExtractResult(HRESULT result);

  uint64_t num_archives() const { return num_archives_; }
  uint64_t num_errors() const { return num_errors_; }
  uint64_t num_archive_errors() const { return num_archive_errors_; }

 private:
  void NotifyProgress() const;

  ExtractProgressNotifier notifier_ = nullptr;
  uint64_t num_archives_ = 0;
  uint64_t num_errors_ = 0;
  uint64_t num_archive_errors_ = 0;
  uint64_t total_ = ~uint64_t{0};
  uint64_t completed_ = 0;
  std::wstring install_path_;
  std::vector<std::wstring> data_folders_;
};

}  // namespace _7z

#endif  // SEVENZ_EXTRACT_CALLBACK_CONSOLE_H_
