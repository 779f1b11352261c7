/*
 * Saves a local copy of a report record as a file named by a tick count below the user's
 * application-data folder. LocalCopyFolder joins the base path with the fixed subfolder and
 * LocalCopyPath adds the file name. WriteLocalCopy creates the folders, replaces any old file,
 * writes the record's payload bytes, and returns the path, or empty on failure.
 */
#include "report/report_local_copy.h"

#include <cstdio>
#include <memory>

#include "base/file_util.h"
#include "base/logging.h"
#include "base/utf_string_conversions.h"

namespace data_report {

namespace {

constexpr wchar_t kLocalCopySubfolder[] = L"Orvane\\Lumo\\InstallPackageDR";
constexpr wchar_t kLocalCopyExtension[] = L".dr3";

// Closes the file when the unique_ptr leaves scope, on every return path.
struct FileCloser {
  void operator()(FILE* file) const { fclose(file); }
};

}  // namespace

std::wstring LocalCopyFolder(const std::wstring& appdata) {
  // Prevents a doubled separator: a base with or without a trailing backslash gives the same
  // folder, and an empty base gives a path starting with a backslash.
  if (!appdata.empty() && appdata.back() == L'\\')
    return appdata + kLocalCopySubfolder;
  return appdata + L"\\" + kLocalCopySubfolder;
}

std::wstring LocalCopyPath(const std::wstring& appdata, uint32_t tick_count) {
  return LocalCopyFolder(appdata) + L"\\" + std::to_wstring(tick_count) +
         kLocalCopyExtension;
}

std::wstring WriteLocalCopy(const std::wstring& appdata, uint32_t tick_count,
                            const util::MyPickle& record) {
  const std::wstring folder = LocalCopyFolder(appdata);
  uint32_t error = 0;
  if (!base::CreateDirectoryAndParents(folder, &error)) {
    LOG(ERROR) << "create report folder " << base::WideToUTF8(folder)
               << " failed, ErrorID = " << error;
    return std::wstring();
  }
  const std::wstring path = LocalCopyPath(appdata, tick_count);
  // Removes an older copy of the same name first; the result is not checked, and opening with "wb"
  // truncates in any case.
  if (base::PathExists(path)) base::DeleteFileNonRecursive(path);
  std::unique_ptr<FILE, FileCloser> file(base::OpenFile(path, "wb"));
  if (!file) {
    LOG(ERROR) << "open report copy " << base::WideToUTF8(path)
               << " failed, ErrorID = " << base::LastSystemError();
    return std::wstring();
  }
  // Only the payload is written, not the pickle's size header.
  const size_t size = record.payload_size();
  // fflush surfaces buffered write errors here rather than at close, where FileCloser ignores
  // fclose's result.
  if (fwrite(record.payload(), 1, size, file.get()) != size ||
      fflush(file.get()) != 0) {
    LOG(ERROR) << "write report copy " << base::WideToUTF8(path)
               << " failed, ErrorID = " << base::LastSystemError();
    return std::wstring();
  }
  return path;
}

}  // namespace data_report
