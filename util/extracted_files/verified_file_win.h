#ifndef UTIL_EXTRACTED_FILES_VERIFIED_FILE_WIN_H_
#define UTIL_EXTRACTED_FILES_VERIFIED_FILE_WIN_H_

#include <string>

#include "base/scoped_handle_win.h"

namespace extracted_files {

// A program this run extracted, opened for use by the elevated setup: held
// so that nobody may write, rename or delete it while this object lives,
// and checked against the digest the extraction recorded for its place
// (ExtractedFileDigests). Open it, start, register, load or copy the file by
// its path, then let the object go: between the check and the use nothing
// can change it.
//
//   extracted_files::VerifiedFile installer;
//   if (!installer.Open(path)) return;  // logged: not used
//   base::LaunchProcess(path, ...);
//
// Reads the whole file once. Use on any thread; one object per use.
class VerifiedFile {
 public:
  VerifiedFile() = default;
  VerifiedFile(const VerifiedFile&) = delete;
  VerifiedFile& operator=(const VerifiedFile&) = delete;

  // True when |path| could be held and its bytes have the recorded digest.
  // Otherwise false and the file is not held, after an ERROR line that
  // names the file and says why it is not used: this run extracted no
  // program there, it cannot be opened (with the Win32 error), or its
  // digest differs (both digests, the recorded one first).
  bool Open(const std::wstring& path);

 private:
  base::ScopedHandle file_;
};

}  // namespace extracted_files

#endif  // UTIL_EXTRACTED_FILES_VERIFIED_FILE_WIN_H_
