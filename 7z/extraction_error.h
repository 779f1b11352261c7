#ifndef SEVENZ_EXTRACTION_ERROR_H_
#define SEVENZ_EXTRACTION_ERROR_H_

#include <string>

namespace _7z {

// Why an archive item could not be placed. The values travel in the
// install-result report and never change.
enum ExtractionErrorType {
  kFileInPlaceOfDirectory = 1,   // A file where a folder must be created.
  kDirectoryInPlaceOfFile = 2,   // A folder where a file must be written.
  kDirectoryNotWritable = 3,     // Rights of a folder could not be repaired.
  kCreateDirectoryFailed = 4,
  kFileNotWritable = 5,          // Rights of a file could not be repaired.
  kAccessMaskUnusable = 6,       // Unreadable, or not full for the process.
  kNotElevatedAccessDenied = 7,  // The not-elevated user cannot read or run.
  kRenameFailed = 8,             // No free name to move the old file to.
  kTempFileFailed = 9,           // Not even a copy beside it can be written.
};

// What the user is shown when extraction failed without a typed error.
inline constexpr wchar_t kExtractFailedText[] = L"提取安装文件失败。";

// The text shown to the user for an error of |type| at |path|; empty for a
// type not listed above.
std::wstring ExtractionErrorText(int type, const std::wstring& path);

}  // namespace _7z

#endif  // SEVENZ_EXTRACTION_ERROR_H_
