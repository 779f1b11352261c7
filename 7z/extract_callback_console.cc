/*
 * Implements the console: it stores progress and forwards it to an optional notifier, counts
 * errors per archive and overall, writes the user's error text into the setup context, and adds
 * each placed file and made folder to the uninstall record singleton. OpenResult must run before
 * items are placed, because it fills install_path_ and data_folders_, which IsDataFile reads;
 * until then IsDataFile returns false for every path. BeforeOpen and ExtractResult bracket an
 * archive: the first resets the per-archive count, and the last turns that count into one more
 * overall error.
 */
#include "7z/extract_callback_console.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>

#include "7z/extraction_error.h"
#include "base/logging.h"
#include "base/path_util.h"
#include "base/sha256_file_win.h"
#include "base/shell_folder_win.h"
#include "base/utf_string_conversions.h"
#include "report/install_result.h"
#include "uninstall_record/uninstall_xml_builder.h"
#include "setup/product_names.h"
#include "setup/setup_context.h"
#include "setup/setup_context_keys.h"

namespace _7z {

Z7_COM7F_IMF(CExtractCallbackConsole::SetTotal(UInt64 total)) {
  total_ = total;
  NotifyProgress();
  return S_OK;
}

Z7_COM7F_IMF(CExtractCallbackConsole::SetCompleted(const UInt64* completed)) {
  if (completed) completed_ = *completed;
  NotifyProgress();
  return S_OK;
}

void CExtractCallbackConsole::NotifyProgress() const {
  if (!notifier_) return;
  uint64_t completed = completed_;
  uint64_t total = total_;
  // All ones with a zero total means nothing is known yet, so both go out as zero; for example
  // SetTotal(0) followed by SetCompleted(~0) notifies (0, 0).
  if (completed == ~uint64_t{0} && total == 0) completed = 0;
  // Each 64-bit value is split into halves; for example a total of 0x300000004 goes out as low 4,
  // high 3.
  notifier_(static_cast<uint32_t>(completed),
            static_cast<uint32_t>(completed >> 32),
            static_cast<uint32_t>(total), static_cast<uint32_t>(total >> 32));
}

HRESULT CExtractCallbackConsole::PrepareOperation(const std::wstring&, bool,
                                                  int32_t) {
  return S_OK;
}

HRESULT CExtractCallbackConsole::MessageError(const std::wstring& message) {
  // Both counters rise, so ExtractResult can add one more error for an archive that finished with
  // errors.
  ++num_errors_;
  ++num_archive_errors_;
  LOG(ERROR) << base::WideToUTF8(message);
  return S_OK;
}

HRESULT CExtractCallbackConsole::ReportError(const std::wstring& path,
                                             int error_type) {
  LOG(ERROR) << "ErrorType: " << error_type;
  LOG(ERROR) << "File: " << base::WideToUTF8(path);
  data_report::InstallResult::GetInstance()->SetExtractionError(
      static_cast<uint32_t>(error_type), path);
  // An unknown error_type stores an empty text and replaces any earlier one; ReportError counts no
  // error itself.
  setup::SetupContext::SetWString(setup::kMessageErrorKey,
                                  ExtractionErrorText(error_type, path));
  return S_OK;
}

HRESULT CExtractCallbackConsole::ReportDamagedItem(const std::wstring& path,
                                                   int32_t result) {
  ++num_errors_;
  ++num_archive_errors_;
  LOG(ERROR) << "archive item damaged, result " << result
             << ", file: " << base::WideToUTF8(path);
  // Clearing the text makes the user see the general extraction failure instead of folder advice
  // left by an earlier ReportError.
  setup::SetupContext::SetWString(setup::kMessageErrorKey, std::wstring());
  return S_OK;
}

HRESULT CExtractCallbackConsole::SetOperationResult(int32_t result,
                                                    const std::wstring& path,
                                                    bool is_directory,
                                                    bool permanent,
    const std::optional<base::FileSha256>& written) {
  // A failed item returns E_FAIL and adds no record entry.
  if (result != 0) {
    ++num_errors_;
    ++num_archive_errors_;
    return E_FAIL;
  }
  // Permanent items and folders get no file entry here; folders come in through
  // RecordCreatedFolder.
  if (path.empty() || permanent || is_directory) return S_OK;
  install::UninstallXMLBuilder* record =
      install::UninstallXMLBuilder::GetInstance();
  if (IsDataFile(path)) {
    // What the next upgrade compares to tell whether the user changed it.
    if (written) {
      // The caller's digest of what it just wrote is used in preference to rereading the file.
      record->AddFile(path, written->size, base::Sha256ToHex(written->digest));
      return S_OK;
    }
    if (const std::optional<base::FileSha256> read = base::Sha256OfFile(path)) {
      record->AddFile(path, read->size, base::Sha256ToHex(read->digest));
      return S_OK;
    }
    // With neither digest available, the data file falls through to a plain entry without size or
    // hash.
    LOG(WARNING) << "no digest of " << base::WideToUTF8(path)
                 << ": an upgrade will not tell whether it was changed";
  }
  record->AddFile(path);
  return S_OK;
}

void CExtractCallbackConsole::RecordCreatedFolder(const std::wstring& folder) {
  install::UninstallXMLBuilder* record =
      install::UninstallXMLBuilder::GetInstance();
  std::wstring install_path;
  setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path);
  install_path = base::StripTrailingSeparators(install_path);
  // The arguments ask whether the install path lies inside |folder|, that is, whether |folder| is
  // an ancestor of it. With no install path, every folder becomes a plain directory entry.
  if (!install_path.empty() && base::IsPathInside(install_path, folder))
    record->AddCreatedDirectory(folder);
  else
    record->AddDirectory(folder);
}

bool CExtractCallbackConsole::IsDataFile(const std::wstring& path) const {
  // A path under the installation folder counts as a program file, even when that folder itself
  // lies under application data.
  if (base::IsPathInside(path, install_path_)) return false;
  for (const std::wstring& folder : data_folders_) {
    if (base::IsPathInside(path, folder)) return true;
  }
  return false;
}

HRESULT CExtractCallbackConsole::BeforeOpen() {
  ++num_archives_;
  num_archive_errors_ = 0;
  return S_OK;
}

HRESULT CExtractCallbackConsole::OpenResult() {
  std::wstring install_path;
  // Without an install path, install_path_ and data_folders_ keep their earlier values and no
  // record is opened, yet the call still returns S_OK.
  if (!setup::SetupContext::GetWString(setup::kInstallPathKey, &install_path) ||
      install_path.empty()) {
    LOG(ERROR) << "no install path, the uninstall record has no file";
    return S_OK;
  }
  install_path_ = base::StripTrailingSeparators(install_path);
  // Roaming and local application data are the roots that mark data files.
  data_folders_ = {base::ShellFolderPath(CSIDL_APPDATA),
                   base::ShellFolderPath(CSIDL_LOCAL_APPDATA)};
  const std::wstring record_path =
      base::JoinPath(install_path, setup::kRecordFileName);
  // A refused record is only logged; the result is S_OK either way.
  if (!install::UninstallXMLBuilder::GetInstance()->OpenRecord(record_path))
    LOG(ERROR) << "uninstall record refused the file "
               << base::WideToUTF8(record_path);
  return S_OK;
}

HRESULT CExtractCallbackConsole::ExtractResult(HRESULT result) {
  if (FAILED(result)) {
    ++num_errors_;
    return result;
  }
  // Errors counted within the archive add one overall error but still give S_OK; for example, two
  // item errors raise num_errors to 3.
  if (num_archive_errors_ != 0) ++num_errors_;
  return S_OK;
}

}  // namespace _7z
